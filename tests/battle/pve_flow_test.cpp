/*
 * Plays whole PvE battles to their turning points: the player's death with and without a revive,
 * and a boss's death in each kind of battle. Each test loads a mode, adds enemies or a boss, sets
 * health to 0 and runs frames until the battle has reacted. The outcome is then read from the
 * results handed out at the end, the recorded analytics and the stage events. Whether a revive
 * happens is decided by AnswerRevive, which must be called before the player dies.
 */
#include "core/player/player_data_manager.h"
#include "tests/battle/pve_test_support.h"

namespace {

using battle_test::PveTest;

class PveFlow : public PveTest {};

TEST_F(PveFlow, ADeathWithoutTheReviveEndsTheBattleOnceWithItsReports) {
  Load(GameMode::Adventure, true);
  AnswerRevive(false);
  TankContainer* player = Player();
  player->CurrentHealth = 0;
  // More frames than the end itself needs, so a second report or a second set of results would
  // show up in the counts below.
  game.RunFrames(5);
  EXPECT_FALSE(TankGame::Running);
  ASSERT_TRUE(results);
  EXPECT_EQ(resultsCount, 1);
  EXPECT_FALSE(results->bossDefeated);
  EXPECT_EQ(Count("ReviveDeclined"), 1);
  EXPECT_EQ(StageEvents("fail"), 1);
  EXPECT_EQ(StageEvents("finish"), 1);
  EXPECT_EQ(Count("Design", "Name", "finish:adventure"), 1);
  EXPECT_EQ(Count("PlayerGotKilled"), 1);
  EXPECT_EQ(Player(), player) << "the player's wreck stays";
  EXPECT_EQ(tankGame->destroyedVehicles.size(), 0u) << "and does not fade";
}

TEST_F(PveFlow, TheOneReviveClearsTheFieldMovesTheBossAndHealsOverASecond) {
  Load(GameMode::Adventure, true);
  AnswerRevive(true);
  const float restore = TankGame::variables().reviveHealthRestore;
  AddEnemy(12, 5);
  AddEnemy(16, 5);
  auto boss = AddBoss(24, 50);
  engine::Vec3 bossAt = boss->vehicleContainer->transform().position();
  TankContainer* first = Player();
  engine::Vec3 diedAt = first->transform().position();
  first->CurrentHealth = 0;
  // The player handle may be empty while the vehicle is replaced, so both a present and a
  // different vehicle are asked for.
  ASSERT_TRUE(game.RunUntil([&] { return Player() && Player() != first; }, 10));

  TankContainer* revived = Player();
  const float max = revived->Stats().health;
  EXPECT_TRUE(TankGame::Running);
  EXPECT_TRUE(tankGame->AllLivesUsed);
  // The boss is held apart from the list of enemies, so the list empties while the type count
  // falls from 3 to 1.
  EXPECT_TRUE(tankGame->enemies.empty());
  EXPECT_EQ(tankGame->enemyCountByType[0], 1) << "only the boss is left";
  engine::Vec3 moved = boss->vehicleContainer->transform().position() - bossAt;
  EXPECT_NEAR(moved.x, 40, 0.5f);
  EXPECT_NEAR(moved.y, 15, 0.5f);
  EXPECT_NEAR(revived->transform().position().x, diedAt.x + 5, 0.5f);
  // The bound is ten times the starting value, which leaves room for the healing already done in
  // the frames since the revive.
  EXPECT_LE(revived->CurrentHealth, max * restore * 0.1f) << "starts at max x 0.01 x restore and climbs";
  EXPECT_TRUE(revived->BlinkHealth);
  EXPECT_EQ(StageEvents("revive"), 1);
  EXPECT_EQ(StageEvents("fail") + StageEvents("finish"), 0) << "a revived run has not ended";
  EXPECT_FALSE(results);

  game.RunSeconds(1.2);
  // The healing takes one second, so after 1.2 it has finished; a restore factor above 1 is capped
  // at the maximum.
  EXPECT_NEAR(revived->CurrentHealth, std::min(max, max * restore), max * 0.03f);

  // The second death ends the battle whatever the offer says.
  revived->CurrentHealth = 0;
  game.RunFrames(5);
  EXPECT_FALSE(TankGame::Running);
  EXPECT_EQ(resultsCount, 1);
  EXPECT_EQ(StageEvents("finish"), 1) << "the end is reported once";
}

TEST_F(PveFlow, PlayerAndBossDyingInOneFrameHandleTheDeathFirst) {
  Load(GameMode::Adventure, true);
  AnswerRevive(true);
  auto boss = AddBoss(20, 10);
  TankContainer* first = Player();
  first->CurrentHealth = 0;
  // Both are at 0 before a frame runs, so the loop's own order decides which death is handled
  // first.
  boss->vehicleContainer->CurrentHealth = 0;
  ASSERT_TRUE(game.RunUntil([&] { return results.has_value(); }, 200));
  EXPECT_NE(Player(), first) << "the death was answered with the revive";
  EXPECT_TRUE(results->bossDefeated) << "and the boss fell on the loop's next pass";
  const auto& log = PelmarAdClient::Instance()->recent;
  // Gives the position of the first matching entry, or -1. A missing "success" would therefore
  // also fail the comparison below, because "revive" is at 0 or later.
  auto at = [&](const std::string& position) {
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i] == "Stage/adventure/" + position) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(at("revive"), 0);
  EXPECT_LT(at("revive"), at("success"));
}

TEST_F(PveFlow, AdventureBossAdvancesTheLevelAndAtTheLastLevelTheStage) {
  struct Case {
    bool lastLevel;
    int levelAfter;  // -1: the next level
    int stageAfter;
  };
  for (Case c : {Case{false, -1, 2}, Case{true, 0, 3}}) {
    const int levels = static_cast<int>(Variables::instance().levels.size());
    const int level = c.lastLevel ? levels - 1 : 0;
    // Level and stage are stored before Load because the battle takes them over when it starts.
    PlayerDataManager::SetSelectedLevel(level, GameMode::Adventure);
    PlayerDataManager::SetCurrentStage(2);
    // Both cases share one fixture, so the first battle's results and events must be cleared
    // before the second is judged.
    results.reset();
    TankAnalytics::recorded.clear();
    Load(GameMode::Adventure, true);
    ASSERT_EQ(TankGame::SelectedLevel, level);
    int xpBefore = PlayerDataManager::GetXP();
    int coinsBefore = tankGame->coinsGotten;
    auto boss = AddBoss(20, 100);
    boss->vehicleContainer->CurrentHealth = 0;
    ASSERT_TRUE(game.RunUntil([&] { return results.has_value(); }, 200));
    EXPECT_EQ(PlayerDataManager::GetSelectedLevel(GameMode::Adventure), c.levelAfter < 0 ? level + 1 : c.levelAfter);
    EXPECT_EQ(PlayerDataManager::GetCurrentStage(), c.stageAfter);
    EXPECT_EQ(Count("StageCleared"), c.lastLevel ? 1 : 0);
    // The stage bonus R x (s + 1) = 300, then the kill reward R x (new s + 1) = 400.
    EXPECT_EQ(tankGame->score, 700);
    EXPECT_EQ(tankGame->coinsGotten - coinsBefore, 100);
    EXPECT_EQ(PlayerDataManager::GetXP() - xpBefore, 400) << "the stage bonus is no experience";
    EXPECT_EQ(results->oldXp, xpBefore) << "the game-over screen gets the experience before the battle";
    EXPECT_TRUE(results->bossDefeated);
    EXPECT_EQ(results->score, 700);
    engine::SceneManager::Current().UnloadSceneAsync("Game");
    game.RunFrames(2);
  }
}

TEST_F(PveFlow, BossRushBossAddsNoStageBonus) {
  Load(GameMode::BossRush, true);
  auto boss = AddBoss(20, 50);
  boss->vehicleContainer->CurrentHealth = 0;
  game.RunFrames(3);
  // In this mode the kill neither marks the boss as the battle's end nor adds the bonus, which
  // would have made the score higher than 50 x 1.
  EXPECT_FALSE(tankGame->BossKilled);
  EXPECT_EQ(tankGame->score, 50) << "only the kill reward R x (s + 1) at stage 0";
  EXPECT_EQ(tankGame->stagesCleared, 1) << "the kill advances the boss rush";
  game.RunSeconds(4);
  EXPECT_TRUE(TankGame::Running) << "the boss rush goes on";
  EXPECT_FALSE(results);
}

TEST_F(PveFlow, ClassicBossDropsTheRepairCrateAndTheNextStageBegins) {
  Load(GameMode::Classic, true);
  // A count other than 0 makes the reset at the start of the next stage visible.
  tankGame->enemiesKilled = 7;
  auto boss = AddBoss(20, 10);
  engine::Vec3 at = boss->vehicleContainer->transform().position();
  boss->vehicleContainer->CurrentHealth = 0;
  game.RunFrames(3);
  engine::Transform* crate = tankGame->transform().Find("bossHealthPack");
  ASSERT_NE(crate, nullptr);
  EXPECT_NEAR(crate->position().x, at.x, 1);
  EXPECT_EQ(tankGame->stagesCleared, 1);
  // The next stage begins only after a pause, so the counters are read four seconds later.
  game.RunSeconds(4);
  EXPECT_TRUE(TankGame::Running);
  EXPECT_EQ(tankGame->enemiesKilled, 0);
  EXPECT_EQ(tankGame->nextBossKillCount, tankGame->GetBossKillCount(1));
  EXPECT_FALSE(results);
}

}  // namespace
