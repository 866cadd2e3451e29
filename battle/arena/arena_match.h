// ArenaMatch: the arena branch of the battle's start routine for Arena, Arena2v2 and
// Event, and the state it keeps. Once the player's tank is spawned it
//   - takes the fetched records (exactly one opponent, or three players in Arena2v2;
//     anything else ends the match at once with the connection-error popup),
//   - fills the HUD's player cards, clamps the records, spawns the other players with
//     their tanks, levels, skins, uniforms and boosters and hands every tank to the AI,
//   - waits for the intro and the game begin, then runs the 60 s clock by physics steps
//     with one sudden death at the end of it (every living tank at 0.5 of 10 health,
//     30 s more) and the reachability watch (no successful check within a 3 s window
//     abandons the match, nothing recorded),
//   - ends with the result: rating, win streak, stars and chest progress and the upload
//     of the player's record in Arena and Arena2v2; the event run's counters and the
//     result upload in Event.
// The HUD and the game-over screen follow through the events below (the match names no
// screen); with nobody showing the results the battle goes back to the main menu by itself.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/types/shared_types.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "services/messages/arena_records.h"
#include "vehicles/ai/ai_controller.h"

class TankGame;
class Vehicle;

struct ArenaMatch {
  // One HUD entry: index 0 the local player, then the records in payload order.
  struct Player {
    int rating = 0;
    std::string name;  // filtered
    std::string facebookId;
    std::string countryCode;
    bool isVip = false;
  };
  // What the game-over screen shows of the match.
  struct Results {
    GameMode mode = GameMode::Arena;
    MatchResult result = MatchResult::Tie;
    std::vector<Player> players;
    // Arena and Arena2v2.
    int ratingBefore = 0, ratingDifference = 0, winStreakCount = 0, winStreakBonus = 0;
    bool showWinStreak = false;
    // Event.
    int wins = 0, losses = 0, streak = 0;
  };

  GameMode mode = GameMode::Arena;
  bool oneAgainstOne = true;
  std::vector<Challenge> records;  // sorted in Arena2v2, clamped
  std::vector<Player> players;
  int playersTotal = 1;
  float time = 0;
  float arenaTime = 60;
  bool hasHadConnection = false;
  float connectionCheckTime = 0.25f;
  float connectionCheckTimer = 0;
  float noNetworkMaxTime = 3;
  float noNetworkTimer = 0;
  engine::Color timeTextColor = engine::Color::White();
  int pass = 0;
  bool aborted = false;
  bool suddenDeathDone = false;
  std::optional<MatchResult> result;
  AIController::Record playerRecord;
  std::vector<AIController::Record> otherRecords;
  bool playerDeathHandled = false;

  // The match's start-to-end routine, run by the battle's start routine.
  static engine::Routine Run(TankGame& game, GameMode mode);

  // The game-over screen shows a match's results (the HUD closes); true when it did. With
  // no screen showing them the battle goes back to the main menu by itself.
  static inline engine::Event<bool(const Results&)> OnArenaResults;
  // The connection popup: it goes back to the main menu through the given action. With no
  // handler the battle goes back at once.
  static inline engine::Event<void(std::function<void()> onClose)> OnConnectionLost;
  // The match ended without a result: the screens of the match close.
  static inline engine::Event<void()> OnAborted;
  // The HUD's part of the match: the players are known (their cards), a one-against-one
  // tank's health goes to HUD bar i (0 the player, 1 the opponent), the player's tank is
  // down (alliesLeft: the player's side fights on and may surrender), tank `id` of a
  // two-against-two match is down, the clock shows whole seconds in a colour.
  static inline engine::Event<void(TankGame&, const ArenaMatch&)> OnPlayersKnown;
  static inline engine::Event<void(Vehicle&, size_t i)> OnBindHealthBar;
  static inline engine::Event<void(bool alliesLeft)> OnPlayerDown;
  static inline engine::Event<void(size_t id)> OnTankDown;
  static inline engine::Event<void(int seconds, engine::Color color)> OnClock;
  // The results of the last match that ended (none after an abort).
  static inline std::optional<Results> LastResults;

  // The local player's name for the HUD and the records: the stored "challengeName", by
  // default the platform's user name ("Player" when it has none).
  static std::string PlayerName();
  // A name as the battle shows it: passed through the name filter.
  static std::string Filtered(const std::string& name);
};
