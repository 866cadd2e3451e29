/*
 * Checks how the game's catalogue is read from variables.json into a Variables. The shipped file
 * must load without problems and start with a fair economy. Copies of it, each spoiled in one way,
 * must be refused with a problem that names the place in the file. A missing file must leave a
 * catalogue whose lookups still give harmless answers, and a fresh record must carry its defaults.
 * Loads report through a list of problems as well as through their result, so tests check both.
 */
#include <gtest/gtest.h>

#include <functional>

#include "catalogue_test_support.h"
#include "engine/core/log.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using catalogue_test::Describe;
using nlohmann::json;

TEST(CatalogueLoad, ShippedCatalogueLoadsWithoutProblems) {
  Variables v;
  std::vector<engine::ContentProblem> problems;
  ASSERT_TRUE(Variables::LoadFile(engine::ContentFolder::Find(), Variables::kFile, v, problems)) << Describe(problems);
  // An assert, not an expect: the loop below indexes ten entries and must not run on a shorter
  // table.
  ASSERT_EQ(v.tanks.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(v.tanks[i].id, "tank" + std::to_string(i));
    // The position in the table doubles as the enum value, so reordering the tanks changes which
    // type each index means.
    EXPECT_EQ(static_cast<int>(v.tanks[i].type), i);  // one tank per PlayerTankType, in order
  }
  ASSERT_EQ(v.levels.size(), 5u);
  // The same rule for levels: entry i belongs to leaderboard i.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<int>(v.levels[i].leaderboard), i);  // classic levels
  EXPECT_EQ(v.boosters.size(), 7u);
  EXPECT_EQ(v.tankLevelMinMax, MinMaxInt(0, 14));
}

// The first battle must be winnable with the first garage tank, and its first upgrade
// must cost a few battles' coins, not dozens.
TEST(CatalogueLoad, ShippedEconomyStartsFair) {
  Variables v;
  std::vector<engine::ContentProblem> problems;
  ASSERT_TRUE(Variables::LoadFile(engine::ContentFolder::Find(), Variables::kFile, v, problems)) << Describe(problems);
  const Tank* first = v.GetTank(0);
  ASSERT_NE(first, nullptr);
  TankProgression::Stats s = first->GetProgression(0, 14);
  // The enemy listed first in the first spawn region of the first level. The region holds an index
  // into enemies, not the enemy itself.
  const auto& firstEnemy = v.enemies[v.levels[0].spawnRegions[0].enemyProbabilities[0].enemyIndex];
  // Shots are whole, so the division is rounded up: 25 health against 10 damage gives 2.5 and
  // counts as 3 shots, still within the limit.
  EXPECT_LE(std::ceil(firstEnemy.stats.health / s.damage), 3) << "shots to kill the first enemy";
  const auto& boss = v.enemies[v.firstLevelBossIndex];
  // Both sides are seconds to live: health divided by the other's damage per second. With 100
  // health against 20 damage every 2 s, for example, a side lasts 100 / 10 = 10 s. The tank's time
  // must be the longer one.
  EXPECT_GT(s.health / (boss.stats.damage / boss.stats.reloadTime), boss.stats.health / (s.damage / s.reloadTime))
      << "the first tank outlasts the first boss in a straight duel";
  int firstUpgrade = v.GetTankLevelUpCoins(first->rarity, 0);
  EXPECT_GT(firstUpgrade, 0);
  // Levels run from 0 to 14, so index 13 is the cost of the last upgrade. This keeps the first one
  // below it.
  EXPECT_LT(firstUpgrade, v.GetTankLevelUpCoins(first->rarity, 13));
}

TEST(CatalogueLoad, FieldsWithADefaultMayBeLeftOut) {
  Variables v;
  // A null in the patch stands for a field left out of the file, so the values below can only come
  // from the record's defaults.
  auto problems = catalogue_test::LoadPatched(json{{"reviveCost", nullptr}, {"maxDustPartices", nullptr}}, v);
  ASSERT_TRUE(problems.empty()) << Describe(problems);
  EXPECT_EQ(v.reviveCost, 10);
  EXPECT_EQ(v.maxDustPartices, 50);
}

// One way to break the shipped catalogue, with the problem it must cause.
struct BadCatalogue {
  const char* name;
  // Edits a copy of the shipped JSON in place, so a row can break several fields or remove one
  // altogether.
  std::function<void(json&)> spoil;
  // A JSON pointer to the reported place, with list positions counted from 0: /tanks/2/id is the
  // id of the third tank. A missing field is reported at the path it would have had.
  const char* path;
  const char* message;
};

TEST(CatalogueLoad, MalformedOrBrokenTablesFailWithTheirPath) {
  // Some rows change a second field on purpose. The first also drops reviveTime, which has a
  // default, yet the problem expected is the one for tanks. The one-tank row shortens tankOrder to
  // match, so that the order does not point at removed tanks. Out-of-range rows often sit right at
  // the edge: with ten tanks the indices end at 9, so 10 is the first bad one.
  const BadCatalogue cases[] = {
      {"missing field", [](json& j) { j.erase("reviveTime"); j.erase("tanks"); }, "/tanks", "missing field"},
      {"wrong kind", [](json& j) { j["bossRushStageReward"] = "ten"; }, "/bossRushStageReward", "expected a whole number"},
      {"fraction for int", [](json& j) { j["coinGroupSize"] = 2.5; }, "/coinGroupSize", "expected a whole number"},
      {"unknown field", [](json& j) { j["levels"][0]["gravitty"] = 1; }, "/levels/0/gravitty", "unknown key"},
      {"unknown enum name", [](json& j) { j["tanks"][1]["rarity"] = "Legendary"; }, "/tanks/1/rarity", "expected one of Lite"},
      {"bad range", [](json& j) { j["dailyOfferDiscount"] = json::array({0.1}); }, "/dailyOfferDiscount", "expected a range"},
      {"bad curve", [](json& j) { j["damageRangeCurve"] = "steep"; }, "/damageRangeCurve", ""},
      {"one tank", [](json& j) { j["tanks"] = json::array({j["tanks"][0]}); j["tankOrder"] = {0}; }, "/tanks", "at least two"},
      {"duplicate tank id", [](json& j) { j["tanks"][2]["id"] = "tank1"; }, "/tanks/2/id", "earlier tank"},
      {"garage order", [](json& j) { j["tankOrder"][3] = 10; }, "/tankOrder/3", "not one of the 10 tanks"},
      {"no bosses", [](json& j) { j["levels"][2]["bosses"] = json::array(); }, "/levels/2/bosses", "must not be empty"},
      {"boss out of range", [](json& j) { j["levels"][0]["bosses"][0] = 99; }, "/levels/0/bosses/0", "enemy type 99"},
      {"zero weights", [](json& j) {
         // All the weights go to 0, not just one, because a single zero is allowed as long as the
         // sum stays above 0.
         for (auto& p : j["levels"][1]["spawnRegions"][0]["enemyProbabilities"]) p["probability"] = 0;
       }, "/levels/1/spawnRegions/0/enemyProbabilities", "sum above 0"},
      {"table too short", [](json& j) { j["tankRarityProgression"][1]["levelUpCostCoins"].erase(0); },
       "/tankRarityProgression/1/levelUpCostCoins", "tankLevelMinMax has 14 levels"},
      {"empty level range", [](json& j) { j["tankLevelMinMax"] = {5, 5}; }, "/tankLevelMinMax", "0 <= min < max"},
      {"no rank", [](json& j) { j["ranks"] = json::array(); }, "/ranks", "must not be empty"},
      {"bands out of order", [](json& j) { j["rankStats"][3]["maxTrophies"] = 1; }, "/rankStats/3/maxTrophies", "above the previous"},
      {"fall-off divisor", [](json& j) { j["maxDamageDistance"] = 18; }, "/maxDamageDistance", "must differ"},
      {"spawn divisor", [](json& j) { j["levels"][4]["spawnDistanceCurveCap"] = 0; }, "/levels/4/spawnDistanceCurveCap", "divisor"},
      {"death force divisor", [](json& j) { j["tankDeathForceHpFactorHpCap"] = 0; }, "/tankDeathForceHpFactorHpCap", "divisor"},
      {"chest order", [](json& j) { std::swap(j["chests"][1], j["chests"][2]); }, "/chests/1/rarity", "must be Common"},
      {"sine to a fractional power", [](json& j) { j["levels"][0]["hills"][1]["pow"] = 1.5; },
       "/levels/0/hills/1/pow", "a Sin term needs a whole pow"},
      {"ground columns", [](json& j) { j["arenaGenerationSettings"]["groundPrecision"] = 0; },
       "/arenaGenerationSettings/groundPrecision", "at least 2"},
      {"booster thresholds", [](json& j) { j["boosterCardsPerLevelUp"][4] = 1; }, "/boosterCardsPerLevelUp/4", "must not go down"},
      {"pooled bullet without object", [](json& j) { j["enemies"][0]["bullet"].erase("prefab"); },
       "/enemies/0/bullet/prefab", "object template"},
      {"negative shot speed", [](json& j) { j["tanks"][0]["bullet"]["speed"] = -24; }, "/tanks/0/bullet/speed",
       "must not be negative"},
      {"negative blast range", [](json& j) { j["enemies"][2]["bullet"]["damageRange"] = -1; },
       "/enemies/2/bullet/damageRange", "must not be negative"},
      {"negative reward", [](json& j) { j["enemies"][1]["scoreReward"] = -5; }, "/enemies/1/scoreReward",
       "must not be negative"},
      {"negative coins per score", [](json& j) { j["levels"][3]["coinsPerScore"] = -1; }, "/levels/3/coinsPerScore",
       "must not be negative"},
      {"negative wreck time", [](json& j) { j["enemyScrapFadeOutTime"] = -1; }, "/enemyScrapFadeOutTime",
       "must not be negative"},
      {"curve without keys", [](json& j) { j["damageRangeCurve"] = json::array(); }, "/damageRangeCurve",
       "at least one key"},
      {"enemy without shots", [](json& j) { j["enemies"][3]["shots"] = json::array(); }, "/enemies/3/shots",
       "must not be empty"},
      {"no heat limit", [](json& j) { j["enemies"][2]["bullet"]["maxTime"] = 0; }, "/enemies/2/bullet/maxTime",
       "maxTime above 0"},
      {"tank without heat limit", [](json& j) { j["tanks"][6]["bullet"]["maxTime"] = 0; }, "/tanks/6/bullet/maxTime",
       "maxTime above 0"},
      {"first boss out of range", [](json& j) { j["firstLevelBossIndex"] = 14; }, "/firstLevelBossIndex",
       "enemy type 14"},
      {"rush order out of range", [](json& j) { j["bossSpawnOrder"][2] = -1; }, "/bossSpawnOrder/2", "enemy type -1"},
      // Another chest is sold at its rarity's list: no list, or a price of 0, would give it away.
      {"chest without a price list", [](json& j) { j["openAnotherDiscounts"].erase(2); }, "/openAnotherDiscounts",
       "needs a price list for Rare"},
      {"empty price list", [](json& j) { j["openAnotherDiscounts"][0]["prices"] = json::array(); },
       "/openAnotherDiscounts", "needs a price list for Lite"},
      {"free chest", [](json& j) { j["openAnotherDiscounts"][3]["prices"][1] = 0; }, "/openAnotherDiscounts/3/prices/1",
       "must be above 0"},
  };
  for (const BadCatalogue& c : cases) {
    // Each row starts from a fresh copy, so damage from one row cannot cause the problem expected
    // of the next.
    json j = catalogue_test::ShippedJson();
    c.spoil(j);
    Variables v;
    // 77 differs from the default of 10, so the check below notices both a partly filled target
    // and one that was reset to its defaults.
    v.reviveCost = 77;
    std::vector<engine::ContentProblem> problems;
    EXPECT_FALSE(Variables::LoadJson(j, "variables.json", v, problems)) << c.name;
    EXPECT_EQ(v.reviveCost, 77) << c.name << ": a failed load leaves the target untouched";
    // Looks for the expected problem among those reported instead of comparing the whole list,
    // since one change may break more than one rule.
    EXPECT_TRUE(testing_support::HasProblem(problems, "variables.json", c.path, c.message)) << c.name;
  }
}

TEST(CatalogueLoad, EveryProblemOfAFileIsReported) {
  json j = catalogue_test::ShippedJson();
  j.erase("reviveTime");
  // Text where a number belongs. This is the one problem of the first load, since the missing
  // reviveTime is filled from its default.
  j["tanks"][0]["tankMass"] = "heavy";
  Variables v;
  std::vector<engine::ContentProblem> problems;
  EXPECT_FALSE(Variables::LoadJson(j, "variables.json", v, problems));
  EXPECT_EQ(problems.size(), 1u) << Describe(problems) << "(reviveTime has a default)";
  // Unlike reviveTime, screenWidth has no default. Together with the tankMass that is still wrong,
  // that makes two problems, which shows that loading does not stop at the first.
  j.erase("screenWidth");
  // Emptied so that the count of 2 belongs to the second load alone.
  problems.clear();
  Variables::LoadJson(j, "variables.json", v, problems);
  EXPECT_EQ(problems.size(), 2u) << Describe(problems);
}

TEST(CatalogueLoad, AMissingCatalogueLogsAndLeavesAnEmptyOneThatAnswersSafely) {
  testing_support::TempDir empty;
  // Has to come before the game is made, because the content is loaded, and its errors logged,
  // while TestGame is being built.
  testing_support::AllowLoggedErrors("content: ");  // every other file is missing too
  // Stderr is off only while the game is built; the expected errors would otherwise fill the test
  // output.
  engine::Log::SetStderr(false);
  testing_support::TestGame game({.contentDir = empty.path()});
  engine::Log::SetStderr(true);
  testing_support::ExpectProblem("variables.json", "", "did not load");
  const Variables& v = Variables::instance();
  EXPECT_TRUE(v.tanks.empty());
  // Passed to the lookups to receive the enemy type. The checks are on the null results, not on
  // what is left in it.
  int type = 5;
  // The empty tables must be noticed before anything is picked: there is no entry to return, so
  // the answer is null.
  EXPECT_EQ(v.GetRandomEnemy(3, {}, type), nullptr);
  EXPECT_EQ(v.GetRandomBoss(0, type), nullptr);
  EXPECT_EQ(v.GetTank(0), nullptr);
  // This lookup does not return a pointer, so its answer for an empty table is a record with an
  // empty name, not a null.
  EXPECT_EQ(v.GetRankStats(50).name, "");
  EXPECT_EQ(v.GetWinStreakBonus(3), 0);
  EXPECT_EQ(v.GetBoosterCardCountMax(), 0);
  // Made while the empty game still exists. The catalogue is then asked for through instance()
  // again, not through v, so the check is on the one the new game brought.
  testing_support::TestGame shipped;
  EXPECT_EQ(Variables::instance().tanks.size(), 10u) << "an engine on the shipped content has its catalogue";
}

// These values apply when a file leaves the field out, so changing one also changes catalogues
// that do not mention it.
TEST(CatalogueLoad, NewRecordsCarryTheirDefaults) {
  Variables v;
  EXPECT_EQ(v.maxDustPartices, 50);
  EXPECT_FLOAT_EQ(v.maxDustParticleSpeed, 10);
  EXPECT_FLOAT_EQ(v.flippedOverDamageTime, 1);
  EXPECT_FLOAT_EQ(v.flippedOverDamagePerSecond, 1);
  EXPECT_FLOAT_EQ(v.damageScaleDownDistance, 18);
  // Must differ from damageScaleDownDistance, because the fall-off divides by the gap between
  // them, here 25 - 18 = 7. The spoiled catalogue with 18 is refused for this reason.
  EXPECT_FLOAT_EQ(v.maxDamageDistance, 25);
  EXPECT_FLOAT_EQ(v.damageScaleDownStart, 0.75f);
  EXPECT_FLOAT_EQ(v.enemyScrapDuration, 3.5f);
  EXPECT_FLOAT_EQ(v.enemyScrapFadeOutTime, 1.75f);
  EXPECT_FLOAT_EQ(v.coinsInsteadOfEnemiesChance, 0.25f);
  EXPECT_EQ(v.coinGroupSize, 5);
  EXPECT_FLOAT_EQ(v.coinExtraSpacing, 2);
  EXPECT_FLOAT_EQ(v.stageDifficultyAddition, 0.15f);
  EXPECT_FLOAT_EQ(v.classicPerKillDifficultyAddition, 0.05f);
  EXPECT_EQ(v.bossRushStageReward, 10);
  EXPECT_FLOAT_EQ(v.bossRushDifficultyIncrease, 0.2f);
  EXPECT_EQ(v.reviveCost, 10);
  EXPECT_FLOAT_EQ(v.reviveTime, 5);
  EXPECT_FLOAT_EQ(v.reviveHealthRestore, 0.5f);
  EXPECT_EQ(v.easterEggCoins, 25);
  EXPECT_EQ(v.napalmMissileCount, 3);
  EXPECT_FLOAT_EQ(v.napalmExplosionForce, 10);
  EXPECT_FLOAT_EQ(v.napalmFireMaxDuration, 12);
  EXPECT_FLOAT_EQ(v.napalmBurnTankDuration, 3);
  // Negative, so gravity points down; a level needs no gravity of its own to have it.
  EXPECT_FLOAT_EQ(Variables::Level{}.gravity, -6.93f);
  Variables::EnemyTank e;
  EXPECT_TRUE(e.hasToBeSeenBeforeAttacks);
  EXPECT_FLOAT_EQ(e.maxAimDistance, 1.5f);
  EXPECT_FLOAT_EQ(e.selfDamageScale, 1);
  EXPECT_EQ(e.scoreReward, 1);
  EXPECT_FLOAT_EQ(Tank{}.tankMass, 2.96f);
  // White with no opacity, not black, so a blend from it to an opaque colour does not pass through
  // dark shades.
  EXPECT_EQ(Variables::Transparent, engine::Color(1, 1, 1, 0));
  // A channel of 201 out of 255, written as a fraction.
  EXPECT_FLOAT_EQ(Variables::Gold.g, 0.7882353f);
  EXPECT_EQ(Variables::Gold.a, 1);
}
