// Arena and event matches on the battle scene with records handed in directly (no
// server): the result and what it writes, the sudden death and the tie after it, the
// abort without a connection, refused payloads, the two-against-two spawn and the event
// counters.
#include "battle/arena/arena_match.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "rewards/events/event_menu.h"
#include "services/analytics/tank_analytics.h"
#include "tests/battle/battle_test_support.h"
#include "tests/support/logged_errors.h"

namespace {

// Starts arena battles from opponent records placed in PlayerDataManager instead of fetched ones.
// A test picks its opponents, starts the match, brings about an ending and reads what was recorded
// in ArenaMatch::LastResults, the player's data and the analytics list.
class ArenaMatchTest : public battle_test::BattleSceneTest {
 protected:
  // These are static and survive from one test to the next. Ended() and Count() rely on the
  // clearing: without it, an earlier match's result would end a wait at once.
  void SetUp() override {
    TankAnalytics::recorded.clear();
    EventMenu::ResetRun();
    ArenaMatch::LastResults.reset();
  }
  // The network flag and the match data are static too. They are put back here, even after a
  // failed assertion, before the base class takes the scene down.
  void TearDown() override {
    engine::Network::SetReachable(true);
    PlayerDataManager::ArenaMatchData.reset();
    PlayerDataManager::ArenaMultiMatchData.reset();
    BattleSceneTest::TearDown();
  }
  // Gives both rating fields the same number, so a test does not depend on which of the two the
  // code under test reads.
  static Challenge Opponent(const std::string& name, int rating, const std::string& tank = "tank1") {
    Challenge c;
    c.name = name;
    c.tankId = tank;
    c.tankLevel = 1;
    c.rating = c.actualRating = rating;
    return c;
  }
  // The record is stored before the scene loads, so it is there when the match begins. Returns
  // once the intro is over and the tanks can be acted on.
  void StartOneAgainstOne(GameMode mode = GameMode::Arena) {
    PlayerDataManager::ArenaMatchData = std::make_shared<ArenaMatchData>(ArenaMatchData{Opponent("Rival", 300)});
    Load(mode, true);
    ASSERT_TRUE(game.RunUntil([this] { return tankGame->arenaIntroDone; }, 20));
  }
  // Does not wait for the intro, unlike the one against one start, so that it also serves the test
  // whose payload is refused. Tests that need the spawned tanks wait for the intro themselves.
  void StartTwoAgainstTwo(std::vector<Challenge> records) {
    auto data = std::make_shared<ArenaMultiMatchData>();
    data->arenaPayload = std::move(records);
    PlayerDataManager::ArenaMultiMatchData = data;
    Load(GameMode::Arena2v2, true);
  }
  // The AI is switched off: the tanks stand and nobody fires.
  void Quiet() {
    ASSERT_TRUE(game.RunUntil([this] { return tankGame->arenaIntroDone; }, 20));
    tankGame->aiController->Disable();
  }
  // SetUp empties LastResults, so a value here means that this test's match was recorded. An
  // aborted match leaves it empty.
  bool Ended() const { return ArenaMatch::LastResults.has_value(); }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : TankAnalytics::recorded) n += e.name == name;
    return n;
  }
};

// Rating and chest progress are read before the match, since the result writes both. Emptying the
// opponent's health is enough: the running match notices the death itself, counts the enemy out
// and records the win.
TEST_F(ArenaMatchTest, TheOpponentDiesTheMatchIsWonAndWritten) {
  int rating = PlayerDataManager::GetRating(GameMode::Arena);
  int chest = PlayerDataManager::GetChestProgress(ChestProgressionType::Pvp);
  StartOneAgainstOne();
  ASSERT_EQ(tankGame->arenaEnemies.size(), 1u);
  tankGame->arenaEnemies.front()->CurrentHealth = 0;
  ASSERT_TRUE(game.RunUntil([this] { return Ended(); }, 30));
  EXPECT_EQ(ArenaMatch::LastResults->result, MatchResult::Win);
  EXPECT_FALSE(TankGame::Running);
  EXPECT_EQ(tankGame->arenaEnemiesAliveCount, 0);
  EXPECT_GT(PlayerDataManager::GetRating(GameMode::Arena), rating);
  // The reported difference must equal the change really written to the player's data, whatever
  // the size of the gain.
  EXPECT_EQ(ArenaMatch::LastResults->ratingDifference, PlayerDataManager::GetRating(GameMode::Arena) - rating);
  EXPECT_EQ(PlayerDataManager::GetWinStreak(GameMode::Arena), 1);
  EXPECT_EQ(PlayerDataManager::GetChestProgress(ChestProgressionType::Pvp), chest + 1);
  EXPECT_EQ(ArenaMatch::LastResults->players.size(), 2u);
  // Entry 0 is left for the player; the opponent from the record follows at 1, as in the AI
  // controller's list.
  EXPECT_EQ(ArenaMatch::LastResults->players[1].name, "Rival");
  EXPECT_FALSE(tankGame->aiController->allPlayers[1]->IsActive);
}

TEST_F(ArenaMatchTest, SuddenDeathAfter60sThenATieAfter30More) {
  // Two against two, the ally dead before the clock runs out: it stays a wreck.
  StartTwoAgainstTwo({Opponent("A", 500), Opponent("B", 900), Opponent("C", 700)});
  ASSERT_TRUE(game.RunUntil([this] { return tankGame->arenaIntroDone; }, 20));
  // A streak above zero is needed to see the tie reset it, and to have a lost streak to show at
  // the end.
  PlayerDataManager::SetWinStreak(GameMode::Arena2v2, 3);
  TankContainer* ally = tankGame->arenaAllies.at(0).Get();
  ally->CurrentHealth = 0;
  // Index 1 is the ally: the records are sorted by rating, so B with 900 joins the player while C
  // and A become the opponents.
  tankGame->ArenaPlayerDied(tankGame->aiController->allPlayers[1]);
  // With the AI off nobody can be shot, so both sides last until the clock decides. The intro is
  // already over, so the wait inside returns at once.
  Quiet();
  ASSERT_TRUE(game.RunUntil([this] { return tankGame->arenaMatch->suddenDeathDone; }, 60 * 70));
  EXPECT_NEAR(tankGame->arenaMatch->time, 30, 0.1) << "30 s remain";
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // Sudden death lowers the maximum health to 10 and leaves at most 0.5 of current health, so
  // nearly any hit would decide the match.
  for (auto* side : {&tankGame->arenaEnemies})
    for (auto& t : *side) {
      EXPECT_FLOAT_EQ(t->Stats().health, 10);
      EXPECT_LE(t->CurrentHealth, 0.5f);
    }
  EXPECT_FLOAT_EQ(Player()->Stats().health, 10);
  EXPECT_FLOAT_EQ(ally->CurrentHealth, 0) << "a wreck does not come back";
  // The count includes the player: one left of two on this side, against two opponents.
  EXPECT_EQ(tankGame->arenaAlliesAliveCount, 1);
  EXPECT_EQ(tankGame->arenaEnemiesAliveCount, 2);
  EXPECT_FALSE(Ended());
  // The wait is longer than the 30 s that remain. With tanks alive on both sides when they run
  // out, the result is a tie.
  ASSERT_TRUE(game.RunUntil([this] { return Ended(); }, 60 * 35));
  EXPECT_EQ(ArenaMatch::LastResults->result, MatchResult::Tie);
  EXPECT_EQ(PlayerDataManager::GetWinStreak(GameMode::Arena2v2), 0) << "a tie resets the streak";
  EXPECT_TRUE(ArenaMatch::LastResults->showWinStreak) << "a lost streak is shown";
}

// The connection is cut before the match starts, so the very first check finds it missing. An
// abort is not a loss: no result is recorded, the rating stays as it was, and the selected mode
// goes back to Adventure.
TEST_F(ArenaMatchTest, NoConnectionFromTheStartAbortsAtTheEndOfTheFirstWindow) {
  int rating = PlayerDataManager::GetRating(GameMode::Arena);
  engine::Network::SetReachable(false);
  // Leaving the aborted match tries to swap the scene, and the bare battle scene has no loading
  // screen for that, so this error is part of the expected course.
  testing_support::ExpectLoggedError("no loading screen to swap the battle scene");
  StartOneAgainstOne();
  ASSERT_TRUE(game.RunUntil([] { return !TankGame::Running; }, 60 * 5));
  EXPECT_NEAR(tankGame->arenaMatch->time, 3, 0.03);
  EXPECT_TRUE(tankGame->arenaMatch->aborted);
  EXPECT_FALSE(Ended()) << "nothing recorded";
  EXPECT_EQ(PlayerDataManager::SelectedGameMode, GameMode::Adventure);
  EXPECT_EQ(PlayerDataManager::GetRating(GameMode::Arena), rating);
}

// Two against two needs three records and gets none. The match must stop before it spawns an
// opponent, and the rating must stay untouched.
TEST_F(ArenaMatchTest, AWrongNumberOfFetchedPlayersEndsTheMatchWithoutARatingChange) {
  int rating = PlayerDataManager::GetRating(GameMode::Arena2v2);
  testing_support::ExpectLoggedError("no loading screen to swap the battle scene");
  StartTwoAgainstTwo({});
  ASSERT_TRUE(game.RunUntil([] { return !TankGame::Running; }, 20));
  EXPECT_TRUE(tankGame->arenaMatch->aborted);
  EXPECT_TRUE(tankGame->arenaEnemies.empty());
  EXPECT_EQ(PlayerDataManager::GetRating(GameMode::Arena2v2), rating);
  EXPECT_FALSE(Ended());
}

// The records arrive as 500, 900, 700 and must be sorted to 900, 700, 500 in the stored payload as
// well. The first becomes the ally, the other two the opponents.
TEST_F(ArenaMatchTest, TwoAgainstTwoSortsByRatingAndSpawnsAllyAndOpponents) {
  StartTwoAgainstTwo({Opponent("low", 500), Opponent("high", 900), Opponent("mid", 700)});
  ASSERT_TRUE(game.RunUntil([this] { return tankGame->arenaIntroDone; }, 20));
  ASSERT_EQ(tankGame->arenaAllies.size(), 1u);
  ASSERT_EQ(tankGame->arenaEnemies.size(), 2u);
  // The spawn places are measured from the arena's two end blockers: the ally 7 from the back one,
  // the opponents 13 and 16 from the front one.
  float back = tankGame->backBlockerContainer->position().x, front = tankGame->frontBlockerContainer->position().x;
  EXPECT_EQ(PlayerDataManager::ArenaMultiMatchData->arenaPayload[0].name, "high");
  EXPECT_NEAR(tankGame->arenaMatch->records[0].rating, 900, 0);
  EXPECT_NEAR(tankGame->arenaAllies[0]->transform().position().x, back + 7, 0.5f);
  EXPECT_NEAR(tankGame->arenaEnemies[0]->transform().position().x, front - 13, 0.5f);
  EXPECT_NEAR(tankGame->arenaEnemies[1]->transform().position().x, front - 16, 0.5f);
  auto& all = tankGame->aiController->allPlayers;
  // The player and three AI tanks make four entries, with the ally right behind the player and on
  // the left team.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1]->team, AI::Team::Left);
  EXPECT_EQ(all[1]->rating, 900);
  EXPECT_EQ(tankGame->aiController->AiCount(), 3);
}

// The counters are set before the battle loads, as if four matches of the run had been played.
// Surrendering is the quickest way to a loss, and the third loss ends the run with its two wins
// unchanged.
TEST_F(ArenaMatchTest, AnEventLossAtTwoWinsAndTwoLossesEndsTheRun) {
  EventMenu::CurrentWins = 2;
  EventMenu::CurrentLosses = 2;
  StartOneAgainstOne(GameMode::Event);
  tankGame->PlayerSurrendered = true;
  ASSERT_TRUE(game.RunUntil([this] { return Ended(); }, 30));
  EXPECT_EQ(ArenaMatch::LastResults->result, MatchResult::Loss);
  EXPECT_EQ(EventMenu::CurrentLosses, 3);
  EXPECT_EQ(EventMenu::CurrentWins, 2);
  EXPECT_TRUE(EventMenu::AnimateDefeat);
  ASSERT_EQ(Count("EventRunFinished"), 1);
  // The count above guarantees one such event, so the checks in this loop do run. Its values are
  // compared as texts.
  for (const auto& e : TankAnalytics::recorded)
    if (e.name == "EventRunFinished") {
      EXPECT_EQ(e.Get("Wins"), "2");
      EXPECT_EQ(e.Get("Losses"), "3");
    }
  EXPECT_EQ(Count("EventRunStarted"), 0) << "the run had begun";
}

}  // namespace
