// The table queries over a small catalogue with known numbers (data/catalogue_tables.json):
// level range [1, 4), Common cards 1 2 4 8 and coins 10 20 30 40, booster thresholds
// 1 2 5 10, ranks at 0 100 300 xp, trophy bands up to 100 200 300.
#include <gtest/gtest.h>

#include <climits>

#include "catalogue_test_support.h"

// Pins the table queries of Variables: level costs, card and booster thresholds, ranks, trophy
// bands, bonuses, damage fall-off and lookups. Before each test the fixture loads a fresh
// catalogue through LoadPatched, and a failed assertion there keeps the test body from running on
// bad data. Most tests walk a list of inputs with expected answers, chosen at the edges of a range
// and just beyond them. Where an expectation is read from v itself, the test holds for whatever
// value the loaded data has.
class CatalogueTables : public ::testing::Test {
 protected:
  void SetUp() override {
    auto problems = catalogue_test::LoadPatched(catalogue_test::TestData("catalogue_tables.json"), v);
    ASSERT_TRUE(problems.empty()) << catalogue_test::Describe(problems);
    common = v.GetTank(PlayerTankType::Cobra);
    ASSERT_NE(common, nullptr);
    ASSERT_EQ(common->rarity, Rarity::Common);
  }
  Variables v;
  const Tank* common = nullptr;
};

TEST_F(CatalogueTables, LevelTablesAnswerOnlyInsideTheLevelRange) {
  struct Case { int level; int coins; int cards; int cumulative; };
  // The level indexes the tables directly, so level 1 reads the second entries, 20 coins and 2
  // cards. The cumulative form also counts entry 0, which lies below the range: level 1 gives 1 +
  // 2 = 3 and level 3 gives 1 + 2 + 4 + 8 = 15.
  const Case cases[] = {
      {-1, -1, -1, 0}, {0, -1, -1, 1},  // below min
      {1, 20, 2, 3},   {3, 40, 8, 15},
      {4, -1, -1, 15}, {9, -1, -1, 15},  // at or above max: the cumulative form stops at max - 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v.GetTankLevelUpCoins(Rarity::Common, c.level), c.coins) << c.level;
    EXPECT_EQ(v.GetTankLevelUpCards(Rarity::Common, c.level), c.cards) << c.level;
    EXPECT_EQ(v.GetTankLevelUpCardsCumulative(Rarity::Common, c.level), c.cumulative) << c.level;
  }
  EXPECT_EQ(v.GetTankLevelUpCoins(Rarity::Lite, 1), -1);  // no table for the rarity
  EXPECT_EQ(v.GetMaxTankCardCount(*common), 15);
  // The level range excludes its upper end, so a maximum of 4 makes 3 the top level.
  EXPECT_EQ(v.GetMaxTankUpgradeLevel(*common), 3);
  EXPECT_EQ(v.GetMaxTankUpgradeLevel("tank0"), 3);
  EXPECT_EQ(v.GetMaxTankUpgradeLevel("tank99"), -1);
}

TEST_F(CatalogueTables, PossibleTankLevelFromCards) {
  // Entries 1 2 4 8: the first level whose running sum exceeds the count; a count that
  // covers the whole table reaches the level after the last entry.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {14, 3}, {15, 4}, {500, 4}};
  // The running sums are 1 3 7 15: 6 cards give level 2 because 7, the sum at index 2, is the
  // first above 6, while 7 cards move on to level 3.
  for (auto [cards, level] : cases) EXPECT_EQ(v.GetTankPossibleLevel(*common, cards), level) << cards;
}

TEST_F(CatalogueTables, GemValueAndMaxProgression) {
  EXPECT_EQ(v.GetTankGemValue(*common), 8);  // 2.6 x 2 x 1.5 = 7.8
  TankProgression max = v.GetMaxProgression();
  EXPECT_EQ(max.minStep.health, 0);
  EXPECT_EQ(max.maxStep.brake, 0);
  float health = 0;
  // The expected maximum is recomputed over the loaded tanks, so it follows the data instead of a
  // fixed number.
  for (const Tank& t : v.tanks) health = std::max(health, t.progression.maxStep.health);
  EXPECT_EQ(max.maxStep.health, health);
}

TEST_F(CatalogueTables, StatsAndBoosterValuesClampToTheirRange) {
  // The first three fields are damage, reload time and health. Step 7 of 14 is halfway, so health
  // is 100 + 100 / 2 = 150; steps past either end take that end's values, and reload time falls as
  // the step rises.
  TankProgression p{{1, 2, 100, 0, 0, 0, 0}, {3, 1, 200, 0, 0, 0, 0}};
  EXPECT_FLOAT_EQ(p.GetStep(7, 14).health, 150);
  EXPECT_FLOAT_EQ(p.GetStep(20, 14).damage, 3);
  EXPECT_FLOAT_EQ(p.GetStep(-3, 14).reloadTime, 2);
  Booster b;
  b.minValue = 10;
  b.maxValue = 38;
  b.Level = 7;
  // The value runs linearly over 14 levels: 10 + 28 * 7 / 14 = 24.
  EXPECT_FLOAT_EQ(b.GetValue(), 24);
  b.Level = 14;
  EXPECT_FLOAT_EQ(b.GetValue(), 38);
  b.Level = 30;
  EXPECT_FLOAT_EQ(b.GetValue(), 38);
}

TEST_F(CatalogueTables, BoosterThresholds) {
  // The threshold for the next level is the entry at level + 1: level 0 reads 2, level 2 reads 10,
  // and level 3 has no entry left and gives -1.
  EXPECT_EQ(v.GetBoosterCardCountNextLevel(0), 2);
  EXPECT_EQ(v.GetBoosterCardCountNextLevel(2), 10);
  EXPECT_EQ(v.GetBoosterCardCountNextLevel(3), -1);
  EXPECT_EQ(v.GetBoosterCardCountNextLevel(INT_MAX), -1) << "a level from outside never overflows";
  EXPECT_EQ(v.GetBoosterLevelUpPriceForNextLevel(INT_MAX), -1);
  EXPECT_EQ(v.GetBoosterLevelUpPriceForNextLevel(0), 100);
  EXPECT_EQ(v.GetBoosterLevelUpPriceForNextLevel(3), -1);
  EXPECT_EQ(v.GetBoosterCardCountMax(), 10);
  Booster b;
  b.Level = 1;
  b.Count = 4;
  // Leaving level 1 takes the threshold at index 2, which is 5, so 4 cards fall short and 5 are
  // enough.
  EXPECT_FALSE(v.CanUpgradeBooster(b));
  b.Count = 5;
  EXPECT_TRUE(v.CanUpgradeBooster(b));
  b.Level = 3;
  b.Count = 0;
  EXPECT_TRUE(v.CanUpgradeBooster(b));  // at the top the threshold reads -1
  // The level a count allows is the last threshold it reaches, so it never exceeds
  // what CanUpgradeBooster would have let the player buy.
  const std::pair<int, int> cases[] = {{0, -1}, {1, 0}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {99, 3}};
  // With thresholds 1 2 5 10, 9 cards reach 5 but not 10 and give level 2; 0 cards reach none and
  // give -1.
  for (auto [cards, level] : cases) EXPECT_EQ(v.GetBoosterPossibleLevel("cobraAirstrike", cards), level) << cards;
}

TEST_F(CatalogueTables, BoosterIsAFreshCopy) {
  Booster b = v.GetBooster(BoosterGameplayType::Napalm);
  EXPECT_EQ(b.type, BoosterGameplayType::Napalm);
  // Writing to the returned booster must leave the catalogue's own entry as it was.
  b.minValue = -1;
  EXPECT_NE(v.GetBooster(BoosterGameplayType::Napalm).minValue, -1);
  Booster none = v.GetBooster(BoosterGameplayType::None);
  EXPECT_EQ(none.type, BoosterGameplayType::None);
  EXPECT_TRUE(none.id.empty());
}

TEST_F(CatalogueTables, RanksForTheGameOverBar) {
  auto names = [](const Ranks& r) {
    std::string s;
    for (const Rank& k : r.ranks) s += k.name + " ";
    return s;
  };
  // The list holds the ranks reached by the sum of both arguments plus the next one, if there is
  // one. 50 + 60 = 110 passes the 100 mark, so Corporal is reached, Sergeant is next and
  // DidLevelUp is set; 100 + 0 gives the same list without a level up, since nothing was added.
  Ranks r = v.GetRanks(50, 0);
  EXPECT_EQ(names(r), "Private Corporal ");
  EXPECT_FALSE(r.DidLevelUp);
  r = v.GetRanks(100, 0);
  EXPECT_EQ(names(r), "Private Corporal Sergeant ");
  EXPECT_FALSE(r.DidLevelUp);
  r = v.GetRanks(50, 60);
  EXPECT_EQ(names(r), "Private Corporal Sergeant ");
  EXPECT_TRUE(r.DidLevelUp);
  r = v.GetRanks(-5, 0);
  EXPECT_EQ(names(r), "Private ");
  r = v.GetRanks(250, 5000);
  EXPECT_EQ(names(r), "Private Corporal Sergeant ");
  EXPECT_TRUE(r.DidLevelUp);
  // The bound is inclusive: 100 xp counts the rank that starts at 100, and 99 does not.
  EXPECT_EQ(v.GetRanksUntil(100).size(), 2u);
  EXPECT_EQ(v.GetRanksUntil(99).size(), 1u);
}

TEST_F(CatalogueTables, TrophyBandEdges) {
  struct Case { int rating; const char* band; const char* prev; const char* next; };
  // A band includes its upper limit, so 100 is still Bronze and 101 is Silver. Ratings beyond
  // either end stay in the first or last band, where the absent neighbour has an empty name.
  const Case cases[] = {
      {-10, "Bronze", "", "Silver"}, {100, "Bronze", "", "Silver"}, {101, "Silver", "Bronze", "Gold"},
      {200, "Silver", "Bronze", "Gold"}, {201, "Gold", "Silver", ""}, {99999, "Gold", "Silver", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v.GetRankStats(c.rating).name, c.band) << c.rating;
    EXPECT_EQ(v.GetPrevRankStats(c.rating).name, c.prev) << c.rating;
    EXPECT_EQ(v.GetNextRankStats(c.rating).name, c.next) << c.rating;
  }
  EXPECT_EQ(v.GetPrevRankStats(0).maxTrophies, 0);
  EXPECT_EQ(v.GetMaxTrophies(), 300);
}

TEST_F(CatalogueTables, StreakBonusesAndAchievements) {
  // The bonus is held between 1 and 3, also for negative streaks and long ones.
  const std::pair<int, int> bonuses[] = {{-4, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {40, 3}};
  for (auto [wins, bonus] : bonuses) EXPECT_EQ(v.GetWinStreakBonus(wins), bonus) << wins;
  EXPECT_TRUE(v.GetScoreAchievements(50).empty());  // strictly below the score
  EXPECT_EQ(v.GetScoreAchievements(51).size(), 1u);
  EXPECT_EQ(v.GetScoreAchievements(1000).size(), 2u);
  auto arena = v.GetWinStreakAchievements(GameMode::Arena, 5);
  ASSERT_EQ(arena.size(), 2u);
  EXPECT_EQ(arena[0].achievement, AchievementID::NoviceDuelist);
  EXPECT_EQ(arena[1].achievement, AchievementID::MasterDuelist);
  EXPECT_EQ(v.GetWinStreakAchievements(GameMode::Arena2v2, 4).size(), 1u);
  EXPECT_TRUE(v.GetWinStreakAchievements(GameMode::Arena, 2).empty());
}

TEST_F(CatalogueTables, DamageFallOffWithDistance) {
  // Damage is full up to distance 18, drops at once to 75 percent, then falls linearly to 50
  // percent at 25 and stays there. Distance 21.5 is halfway, so 75 - 25 / 2 = 62.5.
  const std::pair<float, float> cases[] = {
      {0, 100}, {18, 100}, {18.0001f, 75}, {21.5f, 62.5f}, {25, 50}, {40, 50}};
  for (auto [d, expected] : cases) {
    EXPECT_NEAR(v.GetDamageAdjustedWithPosition(5, 5 + d, 100), expected, 0.01f) << d;
    // Swapping the two positions must give the same damage, as the sign of the distance does not
    // count.
    EXPECT_NEAR(v.GetDamageAdjustedWithPosition(5 + d, 5, 100), expected, 0.01f) << -d;
  }
}

TEST_F(CatalogueTables, DeathForceAndLookups) {
  EXPECT_FLOAT_EQ(v.EvaluateDeathForceFactor(-25), 1.5f);  // |hp| / 50 on a 1..2 line
  EXPECT_EQ(v.GetTankIndex("tank4"), 4);
  EXPECT_EQ(v.GetTankIndex("Tank4"), -1);
  // tankOrder maps a garage position to a tank index; this lookup goes the other way and gives -1
  // for an index that is not listed.
  EXPECT_EQ(v.GetTankGarageIndex(v.tankOrder[2]), 2);
  EXPECT_EQ(v.GetTankGarageIndex(42), -1);
  EXPECT_EQ(v.GetTank("nope"), nullptr);
  EXPECT_TRUE(v.IsValidTankId("tank9"));
  EXPECT_FALSE(v.IsValidTankId(""));
  // Positions from the profile or the server are checked at both ends.
  EXPECT_EQ(v.GetTank(-1), nullptr);
  EXPECT_EQ(v.GetTank(10), nullptr);
  // The integer form takes a garage position, so it goes through tankOrder and does not index
  // v.tanks directly.
  EXPECT_EQ(v.GetTank(0), &v.tanks[v.tankOrder[0]]);
  EXPECT_EQ(v.GetChest(Rarity::Rare)->rarity, Rarity::Rare);
  EXPECT_EQ(v.GetChest(static_cast<Rarity>(4)), nullptr);
  EXPECT_EQ(v.GetChest(static_cast<Rarity>(-1)), nullptr);
  EXPECT_EQ(v.GetChestSettings(Rarity::Epic)->rarity, Rarity::Epic);
  EXPECT_EQ(v.GetChestPointsNeeded(ChestProgressionType::Adventure), v.chestProgression[1].pointsToOpen);
  EXPECT_EQ(v.GetRewardSprite(RewardType::Chest, Rarity::Lite), "");
  EXPECT_EQ(v.GetRewardSprite(RewardType::Chest, Rarity::Epic), v.chestSpriteEpic);
  EXPECT_EQ(v.GetRewardSprite(RewardType::Gem, Rarity::Lite), v.gemSpriteSmall);
  EXPECT_EQ(v.GetRewardSprite(RewardType::TankCard, Rarity::Rare), "");
  // Addresses are compared because modes share settings objects: Event uses the arena one and
  // BossRush the adventure one.
  EXPECT_EQ(&v.GetGroundGenerationSettings(GameMode::Event), &v.arenaGenerationSettings);
  EXPECT_EQ(&v.GetGroundGenerationSettings(GameMode::BossRush), &v.adventureGenerationSettings);
}
