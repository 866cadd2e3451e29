// Whole arena matches against the game's own embedded server: the loading screen fetches
// the opponent (or the three players of a two-against-two match), the AI drives them, the
// player holds the trigger and drives forward, and the match plays to its result, which
// is written to the profile and uploaded.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/battle_harness.h"
#include "battle/arena/arena_match.h"
#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "services/backend/backend_manager.h"
#include "tests/support/returning_player.h"

namespace {

// Runs frames (pausing a millisecond each, so the server's replies can arrive) until the
// condition holds or maxFrames have run.
bool RunWithServer(testing_support::TestGame& game, const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    game.RunFrames(1);
    if (i % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

struct Outcome {
  std::optional<ArenaMatch::Results> results;
  int ratingBefore = 0, ratingAfter = 0, streak = 0, opponents = 0;
  bool uploadFailed = false;
};

Outcome Play(GameMode mode) {
  testing_support::TestGame game({.seed = 21});
  Outcome out;
  EXPECT_TRUE(testing_support::StartAsReturningPlayer(game));
  ArenaMatch::LastResults.reset();
  out.ratingBefore = PlayerDataManager::GetRating(mode);
  BattleHarness::Script script;
  std::string error;
  EXPECT_TRUE(BattleHarness::ParseScript(
      R"({"events": [{"t": 0.5, "press": "shoot"}, {"t": 1, "press": "right"}, {"t": 5, "release": "right"}]})",
      "fight.json", script, error))
      << error;
  BattleHarness::Start(game.engine(), mode, script);
  bool began = RunWithServer(game, [] { return TankGame::instance && TankGame::instance->arenaIntroDone; }, 20000);
  EXPECT_TRUE(began) << "the opponents came from the server and the match began";
  if (!began) return out;
  TankGame* g = TankGame::instance.Get();
  out.opponents = static_cast<int>(g->arenaAllies.size() + g->arenaEnemies.size());
  EXPECT_TRUE(RunWithServer(game, [] { return ArenaMatch::LastResults.has_value(); }, 60 * 95));
  out.results = ArenaMatch::LastResults;
  RunWithServer(game, [] { return BackendManager::RequestsInFlight() == 0; }, 5000);
  out.ratingAfter = PlayerDataManager::GetRating(mode);
  out.streak = PlayerDataManager::GetWinStreak(mode);
  out.uploadFailed = game.log().Contains(engine::LogLevel::Warning, "postChallenge");
  return out;
}

void ExpectWritten(const Outcome& o, int players) {
  ASSERT_TRUE(o.results);
  EXPECT_EQ(o.opponents, players - 1);
  EXPECT_EQ(static_cast<int>(o.results->players.size()), players);
  EXPECT_EQ(o.results->ratingBefore, o.ratingBefore);
  EXPECT_EQ(o.ratingAfter - o.ratingBefore, o.results->ratingDifference);
  switch (o.results->result) {
    case MatchResult::Win:
      EXPECT_GT(o.ratingAfter, o.ratingBefore);
      EXPECT_EQ(o.streak, 1);
      break;
    case MatchResult::Loss: EXPECT_LE(o.ratingAfter, o.ratingBefore); EXPECT_EQ(o.streak, 0); break;
    case MatchResult::Tie: EXPECT_EQ(o.ratingAfter, o.ratingBefore); EXPECT_EQ(o.streak, 0); break;
  }
  EXPECT_FALSE(o.uploadFailed) << "the player's record reached the server";
}

TEST(ArenaServerMatch, OneAgainstOnePlaysToItsResult) { ExpectWritten(Play(GameMode::Arena), 2); }

TEST(ArenaServerMatch, TwoAgainstTwoPlaysToItsResult) { ExpectWritten(Play(GameMode::Arena2v2), 4); }

}  // namespace
