// The random battle queries over a hand-built catalogue with a seeded generator.
#include <gtest/gtest.h>

#include <set>

#include "core/catalogue/variables.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "tests/support/logged_errors.h"

namespace {

// Exercises the random battle queries of Variables for enemies, bosses, group sizes, spawn
// distances, tanks and rewards. The fixture seeds the generator, fills v by hand and routes
// Variables::selectedLevelSource to its own selected field, so a test changes level by setting
// that field. The enemy and boss queries return a pointer and write the index to an out-parameter,
// and the tests check both. Loops repeat a draw so that a wrong outcome has many chances to show.
Variables::SpawnRegion Region(int afterTanks, std::vector<std::pair<int, float>> pairs) {
  Variables::SpawnRegion r;
  r.afterTanks = afterTanks;
  for (auto [e, p] : pairs) r.enemyProbabilities.push_back({e, p});
  return r;
}

// Three enemy types (unlimited, at most 1, at most 2) and two levels: level 0 brings type
// 0 until 5 enemies were spawned and then types 1 and 2 in equal shares; level 1 has one
// boss, level 0 three.
class CatalogueRandom : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Random::Seed(7);
    for (int limit : {0, 1, 2}) {
      Variables::EnemyTank e;
      // The name uses the size before the push, so it matches the index: enemy0, enemy1, enemy2.
      e.name = "enemy" + std::to_string(v.enemies.size());
      e.spawnLimit = limit;
      v.enemies.push_back(e);
    }
    Variables::Level a;
    a.spawnRegions = {Region(0, {{0, 1}}), Region(5, {{1, 1}, {2, 1}})};
    a.bosses = {0, 1, 2};
    a.maxGroupSize = 3;
    a.extraTankProbabilityDistanceCap = 100;
    a.spawnDistanceCurveCap = 100;
    // The far value is an extra on top of the near one, so it may be smaller: with both curves at
    // 1, offset 40 gives 40 + 10 = 50 up to 50 + 5 = 55.
    a.minSpawnDistance = 10;
    a.maxSpawnDistance = 5;
    a.minSpawnDistanceCurve = engine::AnimationCurve::Constant(0, 1, 1);
    a.maxSpawnDistanceCurve = engine::AnimationCurve::Constant(0, 1, 1);
    Variables::Level b = a;
    b.bosses = {2};
    v.levels = {a, b};
    Variables::selectedLevelSource = [this] { return selected; };
  }
  // The source is static and its lambda captures this fixture, so it must be cleared before the
  // fixture is destroyed.
  void TearDown() override { Variables::selectedLevelSource = nullptr; }

  Variables v;
  int selected = 0;
};

TEST_F(CatalogueRandom, RegionFollowsTheSpawnCount) {
  int type = -1;
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(v.GetRandomEnemy(4, {0, 0, 0}, type), &v.enemies[0]);
    EXPECT_EQ(type, 0);
  }
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    v.GetRandomEnemy(5, {0, 0, 0}, type);
    seen.insert(type);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(CatalogueRandom, TypeAtItsLimitPassesItsDrawOnToTheNextPair) {
  int type = -1;
  for (int i = 0; i < 100; ++i) {
    // Type 1 has 1 of 1 spawned, so its half of the draws must also end at type 2, which has 0 of
    // 2.
    EXPECT_EQ(v.GetRandomEnemy(9, {0, 1, 0}, type), &v.enemies[2]);
    EXPECT_EQ(type, 2);
  }
}

TEST_F(CatalogueRandom, EveryCandidateAtItsLimitGivesTheFirstType) {
  int type = -1;
  for (int i = 0; i < 50; ++i) {
    // Types 1 and 2 are full at 1 of 1 and 2 of 2; type 0 is not in this region but is still the
    // fallback.
    EXPECT_EQ(v.GetRandomEnemy(9, {3, 1, 2}, type), &v.enemies[0]);
    EXPECT_EQ(type, 0);
  }
}

TEST_F(CatalogueRandom, ShortSpawnCountsReadAsNothingSpawned) {
  int type = -1;
  const Variables::EnemyTank* e = v.GetRandomEnemy(9, {}, type);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(type == 1 || type == 2);
}

TEST_F(CatalogueRandom, SingleBossIsReturnedEvenWhenItWasTheLast) {
  selected = 1;
  int type = -1;
  EXPECT_EQ(v.GetRandomBoss(2, type), &v.enemies[2]);
  EXPECT_EQ(type, 2);
}

TEST_F(CatalogueRandom, BossComesFromTheLevelsList) {
  int type = -1;
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    // Boss 0 is passed as the last one on each draw and must still turn up among the results.
    const Variables::EnemyTank* boss = v.GetRandomBoss(0, type);
    ASSERT_EQ(boss, &v.enemies[type]);
    seen.insert(type);
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));  // the last boss may come again after three draws
}

TEST_F(CatalogueRandom, GroupSizeStaysBetweenOneAndItsCaps) {
  v.levels[0].extraTankProbabilityCurve = engine::AnimationCurve::Constant(0, 1, 1);
  // Probability 1 grants each extra tank, so the caps decide; the second argument wins even over
  // the minimum of one when it is 0.
  EXPECT_EQ(v.GetRandomGroupSize(50, 10), 4);  // 1 + maxGroupSize
  EXPECT_EQ(v.GetRandomGroupSize(50, 2), 2);
  EXPECT_EQ(v.GetRandomGroupSize(50, 0), 0);
  v.levels[0].extraTankProbabilityCurve = engine::AnimationCurve::Constant(0, 1, 0);
  EXPECT_EQ(v.GetRandomGroupSize(50, 10), 1);
}

TEST_F(CatalogueRandom, SpawnOffsetLiesBetweenNearAndNearPlusExtra) {
  for (int i = 0; i < 100; ++i) {
    float p = v.GetRandomEnemySpawnOffset(40);
    ASSERT_GE(p, 50);
    ASSERT_LE(p, 55);
  }
}

TEST_F(CatalogueRandom, SelectedLevelOutsideTheListFallsBackToTheFirst) {
  selected = 7;
  engine::LogCapture log;
  // The error is expected, so it is kept off stderr until the query has run.
  engine::Log::SetStderr(false);
  int type = -1;
  v.GetRandomBoss(-1, type);
  engine::Log::SetStderr(true);
  EXPECT_TRUE(type >= 0 && type <= 2);
  testing_support::ExpectLoggedError("selected level 7");
}

TEST_F(CatalogueRandom, RandomTanksAndRewardCounts) {
  Tank common;
  common.rarity = Rarity::Common;
  Tank epic;
  epic.rarity = Rarity::Epic;
  v.tanks = {common, epic, common};
  for (int i = 0; i < 50; ++i) EXPECT_EQ(v.GetRandomTank(Rarity::Epic), &v.tanks[1]);
  EXPECT_EQ(v.GetRandomTank(Rarity::Rare), nullptr);
  v.maxCardsInReward = 3;
  std::set<int> counts, kinds;
  for (int i = 0; i < 300; ++i) {
    counts.insert(v.GetBoosterCardRewardCount());
    kinds.insert(v.GetBoosterRewardTypeCount());
  }
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3}));
}

}  // namespace
