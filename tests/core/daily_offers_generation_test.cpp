// The day's offers: what a generated list holds for a collection, their prices, the
// order gems-first, renewal exactly at local midnight (also across a clock change), and
// a bought offer that stays bought after a restart.
#include <set>

#include "engine/core/random.h"
#include "core/shop/shop_item.h"
#include "tests/core/chest_test_support.h"

namespace {

using PDM = PlayerDataManager;
using Item = ShopItem;

// Generates daily offers for prepared collections and follows them through storing, expiry,
// purchase and a restart. The tanks' card counts and the installed catalogue shape the list, and a
// fixed random seed makes each list repeatable. SetDailyOfferTime sets when the offers lapse and
// SetDailyOffers stores the list; GetActiveDailyOffers and BuyDailyOffer then work on the stored
// copy, not on the generated one.
class DailyOffersTest : public ChestProfileTest {
 protected:
  std::vector<Item> Generate(uint64_t seed) {
    engine::Random::Seed(seed);
    return PDM::GenerateDailyOffers();
  }
  // Reads the given time as if it were UTC and takes the offset away: 01:00 at UTC+1 becomes 00:00
  // UTC. A clock change is played by passing another offset in the next call.
  void SetLocal(int y, int mo, int d, int h, int mi, int s, int offsetHours) {
    game.clock().SetLocalOffsetSeconds(offsetHours * 3600);
    game.clock().SetUtcMs(DateTime(y, mo, d, h, mi, s).UnixMs() - offsetHours * 3600000LL);
  }
  // Holds for any collection: a gem offer is a single premium card, a coin offer a stack of at
  // least three tank cards.
  void CheckOffer(const Item& o) {
    EXPECT_GE(o.price, 1);
    if (o.currency == CurrencyType::Gems) {
      EXPECT_EQ(o.type, ShopItemType::PremiumCard);
      EXPECT_EQ(o.count, 1);
    } else {
      EXPECT_EQ(o.type, ShopItemType::TankCard);
      EXPECT_GE(o.count, 3);
    }
  }
};

TEST_F(DailyOffersTest, ListsForTheCollection) {
  struct Case {
    const char* name;
    int cards;  // for every tank; -1: full
    // The upper bound comes first, so {1, 4, 4, false} means one card per tank and exactly four
    // offers.
    size_t most, least;
    bool gemsAllowed;
  };
  for (const Case& c : {Case{"every tank owned, none full", 1, 4, 4, false}, Case{"every tank full", -1, 0, 0, false},
                        Case{"nothing owned", 0, 4, 1, true}}) {
    // Sets the count of every tank again, so nothing of the previous case's collection remains.
    for (const auto& t : Variables::instance().tanks) {
      if (c.cards < 0) Fill(t);
      else PDM::SetTankCardCount(t, c.cards);
    }
    for (uint64_t seed = 1; seed <= 100; ++seed) {
      auto list = Generate(seed);
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      EXPECT_LE(list.size(), c.most);
      EXPECT_GE(list.size(), c.least);
      std::set<std::string> ids;
      bool coinsSeen = false;
      for (size_t i = 0; i < list.size(); ++i) {
        // The index is the offer's place after the gems-first ordering, and the number
        // BuyDailyOffer takes.
        EXPECT_EQ(list[i].index, static_cast<int>(i));
        EXPECT_TRUE(ids.insert(list[i].id).second) << list[i].id << " offered twice";
        if (list[i].currency == CurrencyType::Gems) {
          EXPECT_TRUE(c.gemsAllowed);
          EXPECT_FALSE(coinsSeen) << "gem offers come first";
        } else {
          coinsSeen = true;
        }
        CheckOffer(list[i]);
      }
    }
  }
}

TEST_F(DailyOffersTest, FirstDayOffersTheStartingTankBesideTheGemOffer) {
  const Tank& first = *Variables::instance().GetTank(0);
  // Makes today the profile's first day, which the short two-offer list depends on.
  PDM::FirstOnline = DateTime::Today();
  for (int i = 1; i <= 3; ++i) PDM::SetTankCardCount(TankAt(i), 1);  // three more owned, the rest new
  // The two sides of the limit: at 11 cards the list is the gem offer and 4 to 6 cards of the
  // starting tank, at 12 that special list ends.
  for (int cards : {11, 12}) {
    PDM::SetTankCardCount(first, cards);
    for (uint64_t seed = 1; seed <= 50; ++seed) {
      auto list = Generate(seed);
      if (cards == 11) {
        ASSERT_EQ(list.size(), 2u) << "seed " << seed;
        EXPECT_EQ(list[0].currency, CurrencyType::Gems);
        EXPECT_EQ(list[1].id, first.id);
        EXPECT_GE(list[1].count, 4);
        EXPECT_LE(list[1].count, 6);
      } else {
        EXPECT_EQ(list.size(), 4u) << "at 12 cards the normal fill runs";
      }
    }
  }
}

TEST_F(DailyOffersTest, PremiumRollTriesItsRarityThenTheNextTwo) {
  // Only an Epic premium roll, and only Common tanks without cards: Epic, Common, Rare.
  catalogue.premiumOfferProbabilities = {{Rarity::Epic, 1.0f, {1, 1}}};
  Install();
  // Full Epic and Rare tanks cannot be offered as new, so the Epic roll finds nothing and moves on
  // to Common.
  for (const auto& t : Variables::instance().tanks)
    if (t.rarity != Rarity::Common) Fill(t);
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    auto list = Generate(seed);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].currency, CurrencyType::Gems);
    EXPECT_EQ(list[0].rarity, Rarity::Common);
  }
}

TEST_F(DailyOffersTest, CoinOfferPrice) {
  catalogue.tankRarityProgression[0].cardGemValue = 2.0f;  // Common
  catalogue.gemCoinValue = 100;
  catalogue.tankLevelMinMax = {0, 10};
  for (auto& p : catalogue.tankRarityProgression) {
    // resize gives the value 1 to the entries it adds; those already in the list keep theirs, and
    // entries past the tenth are cut.
    p.levelUpCostCards.resize(10, 1);
    p.levelUpCostCoins.resize(10, 1);
  }
  // Equal ends leave the random roll no room, so price and discount are exact.
  catalogue.dailyOfferDiscount = {0.25f, 0.25f};
  Install();
  Item o = PDM::GenerateDailyOffer(TankAt(0), 8, CurrencyType::Coins);
  EXPECT_EQ(o.price, 120);
  EXPECT_EQ(o.discount, 25);
  EXPECT_EQ(o.count, 8);
  EXPECT_EQ(o.id, "tank0");
  EXPECT_EQ(PDM::GenerateDailyOffer(TankAt(0), 1, CurrencyType::Coins).count, 3) << "never fewer than 3 cards";
  // 0.125 is exact in binary, so 12.5 is a true tie; rounding halves up would give 13.
  catalogue.dailyOfferDiscount = {0.125f, 0.125f};  // 12.5 % shows as 12: halves go to the even neighbour
  Install();
  EXPECT_EQ(PDM::GenerateDailyOffer(TankAt(0), 8, CurrencyType::Coins).discount, 12);
}

TEST_F(DailyOffersTest, RenewAtLocalMidnightAlsoAcrossAClockChange) {
  // Generated at 01:00 on the night the clocks go forward (UTC+1 to UTC+2 at 02:00).
  SetLocal(2026, 3, 29, 1, 0, 0, 1);
  EXPECT_FALSE(PDM::HasActiveDailyOffer());
  PDM::SetDailyOfferTime();
  PDM::SetDailyOffers(PDM::GenerateDailyOffers());
  // Stored as a local date without an offset, so the limit moves along with the local clock.
  EXPECT_EQ(TankPrefs::GetString("dailyOfferResetTime"), "03/30/2026 00:00:00");
  SetLocal(2026, 3, 29, 23, 59, 59, 2);
  EXPECT_TRUE(PDM::HasActiveDailyOffer());
  // This is 22:00:01 UTC on the 29th. A midnight worked out with the old UTC+1 would come at 23:00
  // UTC and keep the offers an hour too long.
  SetLocal(2026, 3, 30, 0, 0, 1, 2);
  EXPECT_FALSE(PDM::HasActiveDailyOffer()) << "23 hours later, at local midnight";

  // And the autumn change (UTC+2 to UTC+1 at 03:00): 25 hours.
  SetLocal(2026, 10, 25, 0, 30, 0, 2);
  PDM::SetDailyOfferTime();
  // This is 22:59:59 UTC. A midnight worked out with UTC+2 would have passed at 22:00 UTC and
  // ended the offers an hour early.
  SetLocal(2026, 10, 25, 23, 59, 59, 1);
  EXPECT_TRUE(PDM::HasActiveDailyOffer());
  SetLocal(2026, 10, 26, 0, 0, 1, 1);
  EXPECT_FALSE(PDM::HasActiveDailyOffer());
  // Sets a new limit first, so that the false below comes from the reset and not from the expiry
  // above.
  PDM::SetDailyOfferTime();
  PDM::ResetDailyOffers();
  EXPECT_FALSE(PDM::HasActiveDailyOffer());
}

TEST_F(DailyOffersTest, BoughtOfferStaysBoughtAfterARestart) {
  // One card for each tank, none full, is the collection that gives exactly four offers.
  for (const auto& t : Variables::instance().tanks) PDM::SetTankCardCount(t, 1);
  PDM::SetDailyOfferTime();
  auto generated = Generate(7);
  ASSERT_EQ(generated.size(), 4u);
  PDM::SetDailyOffers(generated);
  // Reads the list back from the profile, so the loop compares what storing kept of each field.
  auto stored = PDM::GetActiveDailyOffers();
  ASSERT_EQ(stored.size(), generated.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].id, generated[i].id);
    EXPECT_EQ(stored[i].price, generated[i].price);
    EXPECT_EQ(stored[i].discount, generated[i].discount);
    EXPECT_EQ(stored[i].count, generated[i].count);
    EXPECT_EQ(stored[i].type, generated[i].type);
    EXPECT_EQ(stored[i].rarity, generated[i].rarity);
  }

  int before = Saves();
  EXPECT_TRUE(PDM::BuyDailyOffer(2));
  EXPECT_EQ(Saves() - before, 1);
  EXPECT_EQ(PDM::GetCoins(), 0) << "buying marks only; the shop takes the price";
  // A bought offer is refused, and so are the positions just outside the list: 4 is one past the
  // last, -1 one before the first.
  EXPECT_FALSE(PDM::BuyDailyOffer(2));
  EXPECT_FALSE(PDM::BuyDailyOffer(4));
  EXPECT_FALSE(PDM::BuyDailyOffer(-1));

  // Both save files get the last state: the store picks the newer file by its write
  // time, and two writes within one millisecond would tie.
  TankPrefs::Save();
  game.Restart();
  TankPrefs::Initialize();
  auto back = PDM::GetActiveDailyOffers();
  ASSERT_EQ(back.size(), 4u);
  EXPECT_TRUE(back[2].bought);
  EXPECT_FALSE(back[0].bought || back[1].bought || back[3].bought);
  EXPECT_TRUE(PDM::HasActiveDailyOffer());
  // The restored mark still blocks a second purchase, beyond showing in the list.
  EXPECT_FALSE(PDM::BuyDailyOffer(2));
}

}  // namespace
