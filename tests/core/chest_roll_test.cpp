// Rolling chests: what a roll may and may not give over many seeds, the stack rescaled
// for a tank of another rarity, the booster pool's limit, the luck bonus, the open-
// another prices and the catalogue checks that keep a roll from dividing by zero.
#include <algorithm>
#include <map>
#include <set>

#include "engine/core/random.h"
#include "tests/core/chest_test_support.h"
#include "tests/support/logged_errors.h"

namespace {

using PDM = PlayerDataManager;

class ChestRollTest : public ChestProfileTest {
 protected:
  void SetUp() override {
    ChestProfileTest::SetUp();
    UsePatch("chest_rolls.json");
  }
  ChestRewards Roll(Rarity r) {
    auto rolled = Variables::instance().GenerateChestRewards(r);
    EXPECT_TRUE(rolled.has_value());
    return rolled.value_or(ChestRewards{});
  }
  const ::Tank& TankById(const std::string& id) { return *Variables::instance().GetTank(id); }
  int BoosterCap() const { return Variables::instance().GetBoosterCardCountMax(); }
};

TEST_F(ChestRollTest, RollsOverManySeedsStayInsideThePoolsLimits) {
  // A mixed collection: two full tanks (never to be drawn), owned tanks, tanks without cards.
  const std::set<std::string> full = {"tank0", "tank4"};
  for (const auto& t : Variables::instance().tanks) {
    if (full.count(t.id)) Fill(t);
    else if (t.id == "tank1" || t.id == "tank5" || t.id == "tank7") PDM::SetTankCardCount(t, 2);
  }
  for (Rarity rarity : {Rarity::Lite, Rarity::Common, Rarity::Rare, Rarity::Epic}) {
    const auto& pool = *Variables::instance().GetChestSettings(rarity);
    for (uint64_t seed = 1; seed <= 300; ++seed) {
      engine::Random::Seed(seed);
      ChestRewards r = Roll(rarity);
      SCOPED_TRACE(testing::Message() << EnumName(rarity) << " chest, seed " << seed);
      int tankCards = 0, boosterCards = 0, newTanks = 0;
      bool boostersStarted = false;
      Rarity lastTankRarity = Rarity::Lite;
      for (const Card& c : r.cards) {
        EXPECT_GT(c.count, 0);
        EXPECT_EQ(c.count % 2, 0) << "every count is doubled";
        if (c.type == CardType::TankCard) {
          EXPECT_FALSE(boostersStarted) << "tank cards come before booster cards";
          EXPECT_GE(c.rarity, lastTankRarity) << "tank cards by rising rarity";
          lastTankRarity = c.rarity;
          EXPECT_EQ(full.count(c.id), 0u) << "a full tank was drawn: " << c.id;
          ++tankCards;
          if (c.isNew) {
            ++newTanks;
            EXPECT_EQ(PDM::GetTankCardCount(TankById(c.id)), 0);
          }
        } else {
          boostersStarted = true;
          ++boosterCards;
          EXPECT_GE(c.count, 2 * pool.boosterStackSize.min);
          EXPECT_LE(c.count, 2 * std::max(pool.boosterStackSize.min, pool.boosterStackSize.max - 1));
        }
      }
      EXPECT_LE(tankCards, std::max(pool.tankCardCount.min, pool.tankCardCount.max - 1));
      EXPECT_LE(newTanks, pool.newTankCardsMax);
      EXPECT_LE(boosterCards, std::max(pool.boosterCardCount.min, pool.boosterCardCount.max - 1));
      EXPECT_GE(r.coins, 2 * pool.coinCount.min);
      EXPECT_EQ(r.coins % 2, 0);
      if (r.gems != 0) {
        EXPECT_GE(r.gems, 2 * pool.gemCount.min);
        EXPECT_LE(r.gems, 2 * (pool.gemCount.max - 1));
      }
    }
  }
  EXPECT_EQ(PDM::GetCoins(), 0) << "a roll writes nothing to the profile";
}

TEST_F(ChestRollTest, FullCollectionPaysCoinsForEveryTankDraw) {
  for (const auto& t : Variables::instance().tanks) Fill(t);
  auto& pool = catalogue.chestRewards[1];  // Common
  pool.tankCardCount = {3, 4};
  pool.boosterCardCount = {0, 0};
  pool.coinCount = {0, 0};
  pool.gemDropProbability = -1;
  Install();
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Random::Seed(seed);
    ChestRewards r = Roll(Rarity::Common);
    EXPECT_TRUE(r.cards.empty());
    // Three draws of a Common card (60 coins) times a stack of 2..4, or of a Rare or Epic one.
    EXPECT_GE(r.coins, 2 * 3 * 60);
    EXPECT_LE(r.coins, 2 * 3 * 350 * 4);
  }
}

TEST_F(ChestRollTest, TankOfAnotherRarityGetsTheStackRescaledByCoinValue) {
  for (auto& t : catalogue.tanks) t.coinValue = t.rarity == Rarity::Epic ? 100 : 25;
  auto& pool = catalogue.chestRewards[3];  // Epic: every draw rolls Epic, stacks of 3
  pool.tankCardCount = {1, 2};
  pool.newTankCardsMax = 0;
  pool.boosterCardCount = {0, 0};
  Install();
  for (const auto& t : Variables::instance().tanks) Fill(t);
  PDM::SetTankCardCount(TankById("tank5"), 1);  // the one Rare tank that is not full
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    engine::Random::Seed(seed);
    ChestRewards r = Roll(Rarity::Epic);
    ASSERT_EQ(r.cards.size(), 1u);
    EXPECT_EQ(r.cards[0].id, "tank5");
    EXPECT_EQ(r.cards[0].count, 24) << "floor(100 x 3 / 25) = 12 cards, doubled";
  }
}

TEST_F(ChestRollTest, NewTankSlotsBringDifferentTanksWithOneCardEach) {
  // Epic pool: six draws, all rolling Epic, and six new-tank slots that always succeed;
  // only tank0 is owned.
  PDM::SetTankCardCount(TankById("tank0"), 1);
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Random::Seed(seed);
    ChestRewards r = Roll(Rarity::Epic);
    std::set<std::string> ids;
    for (const Card& c : r.cards) {
      if (c.type != CardType::TankCard) continue;
      EXPECT_TRUE(ids.insert(c.id).second) << c.id << " came twice";
      EXPECT_TRUE(c.isNew);
      // One card; a Rare tank drawn on an Epic roll is rescaled to floor(350 / 150) = 2.
      EXPECT_EQ(c.count, c.rarity == Rarity::Epic ? 2 : 4) << c.id;
    }
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids.count("tank0"), 0u);
  }
}

TEST_F(ChestRollTest, BoosterPoolYieldsAtMostHalfItsSizePlusOne) {
  auto& pool = catalogue.chestRewards[1];
  pool.tankCardCount = {0, 0};
  pool.boosterCardCount = {8, 9};
  Install();
  const auto& cobra = TankById("tank0");
  PDM::SetTankCardCount(cobra, 1);
  auto boosters = PDM::GetTankBoosters(cobra);  // seven boosters
  // Full boosters leave the pool: keep `open` of them in it.
  for (auto [open, most] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}}) {
    for (size_t i = 0; i < boosters.size(); ++i)
      TankPrefs::SetInt(boosters[i].id + "Count", static_cast<int>(i) < open ? 1 : BoosterCap());
    for (uint64_t seed = 1; seed <= 30; ++seed) {
      engine::Random::Seed(seed);
      ChestRewards r = Roll(Rarity::Common);
      EXPECT_EQ(static_cast<int>(r.cards.size()), most) << open << " boosters in the pool, seed " << seed;
      EXPECT_GT(r.coins, 0) << "the draws past the pool pay a booster's coins";
    }
  }
}

TEST_F(ChestRollTest, LuckBonusAppearsAfterTheCountedChestsWithoutNewCards) {
  // Common pool: no new-tank chance of its own; its luck curve reaches 1 after 4 chests.
  PDM::SetTankCardCount(TankById("tank0"), 1);
  auto newCards = [&] {
    int n = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      engine::Random::Seed(seed);
      for (const Card& c : Roll(Rarity::Common).cards) n += c.type == CardType::TankCard && c.isNew;
    }
    return n;
  };
  EXPECT_FLOAT_EQ(Variables::instance().EvaluateNewTankFactor(Rarity::Common), 0.0f);
  EXPECT_EQ(newCards(), 0);
  for (int i = 0; i < 3; ++i) PDM::OnChestOpened(Rarity::Common, false);
  EXPECT_LT(Variables::instance().EvaluateNewTankFactor(Rarity::Common), 1.0f);
  PDM::OnChestOpened(Rarity::Common, false);
  EXPECT_FLOAT_EQ(Variables::instance().EvaluateNewTankFactor(Rarity::Common), 1.0f);
  EXPECT_EQ(newCards(), 40) << "every Common chest now brings a new tank";
  EXPECT_FLOAT_EQ(Variables::instance().EvaluateNewTankFactor(Rarity::Rare), 0.0f) << "no curve, no bonus";

  PDM::OnChestOpened(Rarity::Common, true);
  EXPECT_FLOAT_EQ(Variables::instance().EvaluateNewTankFactor(Rarity::Common), 0.0f);
  // Days without a new card count too: two days fill the curve (offline factor 2).
  game.clock().Advance(2 * 86400.0);
  EXPECT_FLOAT_EQ(Variables::instance().EvaluateNewTankFactor(Rarity::Common), 1.0f);
}

TEST_F(ChestRollTest, QueriesOfThePools) {
  const auto& v = Variables::instance();
  EXPECT_EQ(v.GetChestDiscountPrice(0, Rarity::Rare), catalogue.openAnotherDiscounts[2].prices[0]);
  EXPECT_EQ(v.GetChestDiscountPrice(99, Rarity::Rare), catalogue.openAnotherDiscounts[2].prices.back());
  catalogue.openAnotherDiscounts.pop_back();  // no Epic prices
  Install();
  EXPECT_EQ(Variables::instance().GetChestDiscountPrice(0, Rarity::Epic), 0);

  const auto& common = *Variables::instance().GetChestSettings(Rarity::Common);
  EXPECT_EQ(common.GetTankRarity(0.0f), Rarity::Epic);    // the last entry is looked at first
  EXPECT_EQ(common.GetTankRarity(0.1f), Rarity::Rare);
  EXPECT_EQ(common.GetTankRarity(0.99f), Rarity::Common);  // the share left is Common
  EXPECT_EQ(Variables::GetRaritiesOrderedPriorityLow(Rarity::Rare),
            (std::array<Rarity, 3>{Rarity::Rare, Rarity::Common, Rarity::Epic}));
  EXPECT_EQ(Variables::GetRaritiesOrderedPriorityHigh(Rarity::Lite),
            (std::array<Rarity, 3>{Rarity::Common, Rarity::Rare, Rarity::Epic}));

  catalogue.chestRewards.pop_back();  // no Epic pool: a catalogue check would refuse it
  Install();
  engine::LogCapture log;
  EXPECT_FALSE(Variables::instance().GenerateChestRewards(Rarity::Epic).has_value());
  testing_support::ExpectLoggedError("Chest reward pool not found.");
}

// Catalogues a roll could not work with are refused when they load.
struct BadPool {
  const char* name;
  const char* patch;
  const char* path;
};
void PrintTo(const BadPool& c, std::ostream* os) { *os << c.name; }

class ChestCatalogueCheck : public testing::TestWithParam<BadPool> {};

TEST_P(ChestCatalogueCheck, IsRefusedWithItsPath) {
  Variables v;
  auto problems = catalogue_test::LoadPatched(nlohmann::json::parse(GetParam().patch), v);
  std::string all = catalogue_test::Describe(problems);
  EXPECT_NE(all.find(GetParam().path), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Divisors, ChestCatalogueCheck,
    testing::Values(
        BadPool{"ZeroLuckCurveLength", R"({"chestNewTankFactors":[{"rarity":"Common","maxValue":0,"curve":[[0,0]]}]})",
                "/chestNewTankFactors/0/maxValue"},
        BadPool{"ZeroOfflineDays", R"({"chestNewTankOfflineDaysFactor":0})", "/chestNewTankOfflineDaysFactor"},
        BadPool{"PoolWithoutCommonDrop",
                R"({"chestRewards":[{"rarity":"Lite","newTankCardProbability":0,"newTankCardsMax":1,
                  "newBoosterCardProbability":0,"newBoosterCardsMax":1,"gemDropProbability":0,
                  "tankCardPool":[{"rarity":"Rare","probability":1,"stackSize":[1,2]}],"tankCardCount":[1,2],
                  "boosterCardCount":[1,2],"boosterStackSize":[1,2],"coinCount":[1,2],"gemCount":[1,2]}]})",
                "/chestRewards/0/tankCardPool"},
        BadPool{"SingleBooster",
                R"({"boosters":[{"name":"Airstrike","id":"airstrike","cardType":"BoosterCard","rarity":"Common",
                  "bigCard":"card_big_airstrike","card":"card_airstrike","coinValue":40,"type":"Airstrike",
                  "activationType":"Active","tankName":"","inGameIcon":"icon_airstrike","minValue":8,"maxValue":40}]})",
                "/boosters"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
