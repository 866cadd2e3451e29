// The headless battle harness, a tool for tests and for reproducing faults: a battle of
// a given mode started straight from the start scene, timed presses and releases of the
// battle buttons replayed from a script, and a hash of the battle's state. With the same
// seed and script two runs give the same hash.
//
// A script is a JSON file
//   {"events": [{"t": 0.5, "press": "right"}, {"t": 4.0, "release": "right"}]}
// with the buttons "left", "right", "shoot" and "booster" and t in seconds of game time
// since the battle began (the player's tank spawned). Each press or release holds or
// lets go of the button's keyboard key, so it travels the same road as a player's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/types/shared_types.h"
#include "engine/input/input.h"

namespace engine {
class Engine;
}

class BattleHarness {
 public:
  struct ScriptEvent {
    double t = 0;
    engine::Key key = engine::Key::Unknown;
    bool press = true;
  };
  using Script = std::vector<ScriptEvent>;

  // "adventure", "classic", "bossrush", "arena", "arena2v2" or "event".
  static std::optional<GameMode> ParseMode(const std::string& name);
  // A booster's catalogue id ("airstrike" ... "napalm"); none for another text.
  static std::optional<BoosterGameplayType> ParseBooster(const std::string& id);
  // The keyboard key that holds a battle button ("left" ...), or Unknown.
  static engine::Key ButtonKey(const std::string& button);
  // Reads a script; false with a message naming the file and the event.
  static bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error);
  static bool LoadScript(const std::string& path, Script& out, std::string& error);

  // Once start-up has brought the main menu up, selects the mode (and, when given, gives
  // the selected tank one card of the booster and selects it, in memory) and starts the
  // battle through the loading screen (unless the first run's adventure battle is that
  // battle); then replays the script against the battle's game time.
  // level (from 0), when given, is selected for the mode (Adventure and Classic) in
  // memory before that battle.
  static void Start(engine::Engine& engine, GameMode mode, Script script,
                    std::optional<BoosterGameplayType> booster = std::nullopt, std::optional<int> level = std::nullopt);

  // Every vehicle's position, velocity and health, the score, the coins and the time
  // since the battle began (the frame count before a battle), hashed (FNV-1a over their
  // bytes).
  static uint64_t StateHash();
  static std::string StateHashLine();
};
