// The PvE wave update on the loaded battle scene: what a spawn point gets (coins never
// twice in a row, groups cut to the free room under the cap), the enemies' set-up
// (stats under the stage factor, the classic factor per spawned enemy), the dead
// enemies counted as kills, and the enemy routine's small decisions as tables: the
// distance keeping, the four aim samples and the burst band.
#include <cmath>

#include <gtest/gtest.h>

#include "battle/waves/enemy.h"
#include "battle/waves/enemy_steering.h"
#include "tests/battle/battle_test_support.h"

namespace {

using battle_test::BattleSceneTest;

class EnemyWaves : public BattleSceneTest {
 protected:
  void SetUp() override {
    catalogue = std::make_shared<Variables>(Variables::instance());
  }
  void TearDown() override {
    BattleSceneTest::TearDown();
    Variables::SetInstance(nullptr);
  }
  void Start(GameMode mode) {
    Variables::SetInstance(catalogue);
    Load(mode, true);
    // The HUD's start sequence is not part of these tests: the battle is under way.
    tankGame->nextBossKillCount = 1000;
  }
  // Puts the next spawn point right where the player is, so the next wave update uses it.
  void ReachSpawnPoint() { tankGame->nextSpawnPosition = Player()->transform().localPosition().x; }
  int Coins() const { return tankGame->coinParent ? tankGame->coinParent->transform().childCount() : 0; }

  std::shared_ptr<Variables> catalogue;
};

TEST_F(EnemyWaves, ASpawnPointAfterCoinsAlwaysGetsEnemies) {
  catalogue->coinsInsteadOfEnemiesChance = 1;  // coins whenever the rule allows them
  catalogue->enemiesAliveMaxCount = 100;
  Start(GameMode::Adventure);
  std::vector<bool> coinRows;
  for (int point = 0; point < 6; ++point) {
    int coinsBefore = Coins();
    size_t enemiesBefore = tankGame->enemies.size();
    ReachSpawnPoint();
    game.RunFrames(8);  // the group arrives one enemy per frame
    bool coins = Coins() > coinsBefore;
    coinRows.push_back(coins);
    if (coins) {
      EXPECT_EQ(Coins() - coinsBefore, catalogue->coinGroupSize);
      EXPECT_EQ(tankGame->enemies.size(), enemiesBefore) << "a coin row brings no enemies";
    } else {
      EXPECT_GT(tankGame->enemies.size(), enemiesBefore);
    }
  }
  EXPECT_EQ(coinRows, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(EnemyWaves, GroupsAreCutToTheFreeRoomAndAFullFieldUsesNoSpawnPoint) {
  catalogue->coinsInsteadOfEnemiesChance = 0;
  catalogue->enemiesAliveMaxCount = 2;
  for (auto& level : catalogue->levels) level.maxGroupSize = 6;
  Start(GameMode::Adventure);
  for (int point = 0; point < 4; ++point) {
    ReachSpawnPoint();
    game.RunFrames(8);
    EXPECT_LE(tankGame->enemies.size(), 2u);
  }
  ASSERT_EQ(tankGame->enemies.size(), 2u);
  ReachSpawnPoint();
  float point = tankGame->nextSpawnPosition;
  game.RunFrames(3);
  EXPECT_EQ(tankGame->nextSpawnPosition, point) << "no room: the spawn point waits";
  EXPECT_EQ(tankGame->enemiesSpawned, 2);
}

TEST_F(EnemyWaves, GroupsStopAtTheKillsStillMissing) {
  catalogue->coinsInsteadOfEnemiesChance = 0;
  catalogue->enemiesAliveMaxCount = 100;
  for (auto& level : catalogue->levels) level.maxGroupSize = 6;
  Start(GameMode::Adventure);
  tankGame->nextBossKillCount = 3;
  for (int point = 0; point < 5; ++point) {
    ReachSpawnPoint();
    game.RunFrames(8);
  }
  EXPECT_LE(tankGame->enemies.size(), 3u);
  EXPECT_EQ(tankGame->enemiesSpawned, static_cast<int>(tankGame->enemies.size()));
}

TEST_F(EnemyWaves, EnemiesTakeTheStageFactorAndDeadOnesCountAsKills) {
  catalogue->coinsInsteadOfEnemiesChance = 0;
  catalogue->enemiesAliveMaxCount = 100;
  Start(GameMode::Adventure);
  tankGame->stageDifficultyMultiplier = 2;
  ReachSpawnPoint();
  ASSERT_TRUE(game.RunUntil([this] { return !tankGame->enemies.empty(); }, 10));
  std::shared_ptr<Enemy> e = tankGame->enemies.front();
  Vehicle* v = e->vehicleContainer.Get();
  ASSERT_TRUE(v);
  EXPECT_FLOAT_EQ(v->Stats().health, e->settings.stats.health * 2);
  EXPECT_FLOAT_EQ(v->Stats().damage, e->settings.stats.damage * 2);
  EXPECT_FLOAT_EQ(v->Stats().reloadTime, e->settings.stats.reloadTime);
  EXPECT_EQ(v->BulletTypeIndex, e->typeIndex + static_cast<int>(catalogue->tanks.size()));
  EXPECT_EQ(v->Enemy, e);
  EXPECT_EQ(v->BulletDef.type, e->settings.bullet.type);
  EXPECT_LT(v->transform().localPosition().x, tankGame->nextSpawnPosition + 20);

  int type = e->typeIndex;
  int countBefore = tankGame->enemyCountByType[static_cast<size_t>(type)];
  int killsBefore = tankGame->enemiesKilled;
  v->CurrentHealth = 0;
  game.RunFrames(1);
  EXPECT_EQ(tankGame->enemiesKilled, killsBefore + 1);
  EXPECT_EQ(tankGame->enemyCountByType[static_cast<size_t>(type)], countBefore - 1);
  for (const auto& left : tankGame->enemies) EXPECT_NE(left, e);
}

TEST_F(EnemyWaves, ClassicRaisesTheFactorWithEverySpawnedEnemy) {
  catalogue->coinsInsteadOfEnemiesChance = 0;
  catalogue->enemiesAliveMaxCount = 100;
  catalogue->classicPerKillDifficultyAddition = 0.05f;
  Start(GameMode::Classic);
  for (int point = 0; point < 3; ++point) {
    ReachSpawnPoint();
    game.RunFrames(8);
  }
  ASSERT_GE(tankGame->enemiesSpawned, 2);
  EXPECT_FLOAT_EQ(tankGame->stageDifficultyMultiplier, 0.05f * static_cast<float>(tankGame->enemiesSpawned) + 1);
  // The latest enemy was made with the factor before its own spawn.
  std::shared_ptr<Enemy> last = tankGame->enemies.back();
  float before = 0.05f * static_cast<float>(tankGame->enemiesSpawned - 1) + 1;
  EXPECT_NEAR(last->vehicleContainer->Stats().health, last->settings.stats.health * before, 1e-3);
}

TEST_F(EnemyWaves, TheBossRushSpawnsNoRegularEnemies) {
  Start(GameMode::BossRush);
  tankGame->nextBossKillCount = 0;
  tankGame->boss = std::make_shared<Enemy>();  // a boss is on its way
  for (int i = 0; i < 3; ++i) {
    ReachSpawnPoint();
    game.RunFrames(5);
  }
  EXPECT_TRUE(tankGame->enemies.empty());
  EXPECT_EQ(Coins(), 0);
}

// ---- The enemy routine's decisions ----

Variables::EnemyTank Settings(float distanceTarget, bool getBack, float speedWhileAttacking) {
  Variables::EnemyTank s;
  s.distanceTarget = distanceTarget;
  s.getBackToPlayerAfterPassing = getBack;
  s.speedWhileAttacking = speedWhileAttacking;
  return s;
}

TEST(EnemySteering, DistanceKeepingTable) {
  struct Case {
    float distanceTarget;
    bool getBack;
    float speedWhileAttacking;
    float px, ex;
    float movement;
  } cases[] = {
      {0, false, 2, 0, 30, 1},     // no distance: always toward the player
      {-3, true, 2, 40, 30, 1},    // a negative distance too, even behind the player
      {12, false, 2, 0, 30, 1},    // far: come closer
      {12, false, 2, 0, 10, -1},   // too close: back off
      {12, false, 2, 0, 11.5f, -1},  // inside the band, moving while attacking: back off
      {12, false, 0, 0, 11.5f, 0},   // inside the band, still while attacking: stop
      {12, false, 0, 0, 12.9f, 0},
      {12, false, 0, 0, 13, 1},    // at target + 1: come closer
      {12, false, 2, 20, 10, 1},   // passed, no way back: keeps driving toward lower x
      {12, true, 2, 20, 10, -1},   // passed, turns back toward the player
  };
  for (const Case& c : cases)
    EXPECT_EQ(enemy_steering::KeepDistanceMovement(Settings(c.distanceTarget, c.getBack, c.speedWhileAttacking), c.px,
                                                   c.ex),
              c.movement)
        << "target " << c.distanceTarget << " px " << c.px << " ex " << c.ex;
}

TEST(EnemySteering, FourAimSamplesFromMinToJustBeforeMax) {
  struct Case {
    float rotation, minAngle, maxAngle;
    std::array<float, 4> samples;
  } cases[] = {
      {0, 5, 35, {-5, -12.5f, -20, -27.5f}},
      {10, 0, 20, {10, 5, 0, -5}},
      {0, 15, 15, {-15, -15, -15, -15}},
  };
  for (const Case& c : cases) {
    auto got = enemy_steering::AimSamples(c.rotation, c.minAngle, c.maxAngle);
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.samples[k], 1e-4) << k;
  }
  // A barrel turned by -30 degrees fires up and to the left.
  engine::Vec2 d = enemy_steering::AimDirection(-30);
  EXPECT_NEAR(d.x, -std::cos(30 * engine::Mathf::Deg2Rad), 1e-5);
  EXPECT_NEAR(d.y, std::sin(30 * engine::Mathf::Deg2Rad), 1e-5);
}

TEST(EnemySteering, BurstEnemiesFireOnlyInsideTheirBand) {
  struct Case {
    float target, dx;
    bool fires;
  } cases[] = {{10, 10, true}, {10, 5.01f, true}, {10, 5, false}, {10, 15, false}, {10, 14.9f, true},
               {10, -3, false}, {0, -4, true}, {0, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(enemy_steering::InBurstBand(c.target, c.dx), c.fires) << c.dx;
}

}  // namespace
