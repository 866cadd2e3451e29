/*
 * Plays short headless battles from scripted key presses and compares how they end, then checks
 * script parsing and mode names without starting a game. Play parses the script, starts the game
 * and then the battle, waits for the player's tank and runs the given time. It reads the Outcome
 * before its local TestGame is destroyed, so tests compare plain values.
 */
#include <gtest/gtest.h>

#include "app/battle_harness.h"
#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "tests/support/harness.h"
#include "vehicles/tank_container.h"

namespace {

// A whole headless battle of `seconds` after the player's tank spawned; its state hash.
struct Outcome {
  uint64_t hash = 0;
  float playerX = 0;
  GameMode mode = GameMode::Adventure;  // of the battle at the end
};
Outcome Play(const std::string& script, double seconds, uint64_t seed = 7, GameMode mode = GameMode::Adventure) {
  // Each call builds its own game with the same default seed, so two outcomes differ only through
  // the script or mode passed in.
  testing_support::TestGame game({.seed = seed});
  BattleHarness::Script events;
  std::string error;
  EXPECT_TRUE(BattleHarness::ParseScript(script, "script.json", events, error)) << error;
  app::StartGame(game.engine());
  BattleHarness::Start(game.engine(), mode, events);
  // The wait ends at the spawn or after 900 frames, so the seconds run below are counted from the
  // tank's appearance.
  EXPECT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->playerTankContainer; }, 900));
  game.RunSeconds(seconds);
  Outcome r;
  r.hash = BattleHarness::StateHash();
  r.mode = PlayerDataManager::SelectedGameMode;
  // The tank can be gone by now; playerX then stays 0, which fails the checks for more than 3.
  if (TankGame::instance && TankGame::instance->playerTankContainer)
    r.playerX = TankGame::instance->playerTankContainer->transform().position().x;
  return r;
}

// Right is held for 2.5 seconds, from 0.5 to 3.0, within the 4 seconds the tests play.
const char* kDriveRight = R"({"events": [{"t": 0.5, "press": "right"}, {"t": 3.0, "release": "right"}]})";

TEST(BattleHarness, SameSeedAndScriptGiveTheSameHash) {
  Outcome a = Play(kDriveRight, 4);
  Outcome b = Play(kDriveRight, 4);
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_GT(a.playerX, 3) << "the script drove the tank to the right";
  Outcome other = Play(R"({"events": [{"t": 0.5, "press": "left"}, {"t": 2.0, "release": "left"}]})", 4);
  EXPECT_NE(other.hash, a.hash);
  EXPECT_LT(other.playerX, a.playerX);
}

// A fresh data folder's first run goes into an adventure battle of its own: a battle of
// another mode asked for then replaces it, and the script drives the new battle's tank.
TEST(BattleHarness, AnotherModeOnAFreshDataFolderPlaysAndDrives) {
  for (GameMode mode : {GameMode::Classic, GameMode::BossRush}) {
    Outcome run = Play(kDriveRight, 4, 7, mode);
    EXPECT_EQ(run.mode, mode);
    EXPECT_GT(run.playerX, 3) << EnumName(mode) << ": the script drove the tank to the right";
  }
}

TEST(BattleHarness, ScriptsAreCheckedEventByEvent) {
  struct Case {
    const char* text;
    const char* error;  // "" for a good script
  };
  // A bad script's message must contain the given fragment. Events are numbered from 0, so a
  // second event without a time is reported as /events/1. Events out of time order are accepted.
  const Case cases[] = {
      {R"({"events": []})", ""},
      {R"({"events": [{"t": 1, "press": "booster"}, {"t": 0.5, "release": "shoot"}]})", ""},
      {R"([1, 2])", "expected {\"events\""},
      {R"({"events": [{"t": -1, "press": "left"}]})", "/events/0"},
      {R"({"events": [{"t": 1, "press": "up"}]})", "left, right, shoot, booster"},
      {R"({"events": [{"t": 1, "press": "left", "release": "left"}]})", "/events/0"},
      {R"({"events": [{"t": 1, "press": "left"}, {"press": "left"}]})", "/events/1"},
      {"not json", "expected {\"events\""},
  };
  for (const Case& c : cases) {
    BattleHarness::Script script;
    std::string error;
    bool ok = BattleHarness::ParseScript(c.text, "s.json", script, error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.text;
    if (!ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  BattleHarness::Script sorted;
  std::string error;
  ASSERT_TRUE(BattleHarness::ParseScript(R"({"events": [{"t": 2, "press": "shoot"}, {"t": 1, "press": "left"}]})",
                                         "s.json", sorted, error));
  // The press at 1 was listed after the one at 2, so ParseScript itself must have sorted them.
  EXPECT_EQ(sorted.front().key, engine::Key::Left) << "events play in time order";
}

TEST(BattleHarness, ModeNames) {
  EXPECT_EQ(BattleHarness::ParseMode("arena2v2"), GameMode::Arena2v2);
  EXPECT_EQ(BattleHarness::ParseMode("bossrush"), GameMode::BossRush);
  EXPECT_EQ(BattleHarness::ParseMode("event"), GameMode::Event);
  // The capital letter is enough for the name to be refused.
  EXPECT_FALSE(BattleHarness::ParseMode("Adventure"));
}

}  // namespace
