// The tank collection: cards and unlocking, upgrades, skins, boosters and the stored
// daily offers that card gains settle.
#include <climits>

#include "core/helpers/extensions.h"
#include "core/shop/shop_item.h"
#include "tests/core/player_test_support.h"
#include "tests/support/logged_errors.h"

using PDM = PlayerDataManager;

namespace {

// Adds offer helpers to the player profile fixture. Most tests write preference keys directly to
// set up a state, then check what the collection calls read, store, save and report.
class CollectionTest : public PlayerProfileTest {
 protected:
  const Tank& cobra() const { return TankAt(0); }
  int MaxCards(const Tank& t) const { return Variables::instance().GetMaxTankCardCount(t); }
  // Offers valid until tomorrow's midnight.
  void StoreOffers(const std::vector<ShopItem>& offers) {
    // The reset time decides whether the offers count as active, so it is stored along with the
    // list. Tomorrow's midnight keeps them valid for the test.
    TankPrefs::SetString("dailyOfferResetTime", Extensions::DateTimeToString(DateTime::Today().AddDays(1)));
    PDM::SetDailyOffers(offers);
  }
  static ShopItem Offer(const std::string& id, CurrencyType currency) {
    ShopItem o;
    o.id = id;
    o.currency = currency;
    // The offer type follows the currency: gems make a premium card and coins a plain tank card.
    // The stored text later shows these as types 5 and 3.
    o.type = currency == CurrencyType::Gems ? ShopItemType::PremiumCard : ShopItemType::TankCard;
    o.price = 40;
    o.count = 1;
    return o;
  }
};

TEST_F(CollectionTest, ANewProfileHasEveryTankLockedAndEveryBoosterSeen) {
  for (const Tank& t : Variables::instance().tanks) {
    EXPECT_TRUE(PDM::IsTankLocked(t)) << t.id;
    EXPECT_EQ(PDM::GetSelectedBoosterId(t), "");
    // A booster without a marker reads as seen, so a new profile does not show everything as new.
    for (const Booster& b : PDM::GetTankBoosters(t)) EXPECT_TRUE(PDM::GetBoosterSeen(b.id)) << b.id;
  }
  EXPECT_FALSE(PDM::AllTanksUnlocked());
  // Only the boosters of owned tanks are offered, and with each tank locked there are none.
  EXPECT_TRUE(PDM::GetBoostersForOwnedTanks().empty());
}

struct BoosterIdCase {
  int tank;
  BoosterGameplayType type;
  const char* id;
};

TEST_F(CollectionTest, BoosterIdsAndKeysAreTheTankNameAndTheTypeName) {
  const BoosterIdCase cases[] = {
      {0, BoosterGameplayType::Airstrike, "cobraAirstrike"},
      {4, BoosterGameplayType::RepairKit, "reaperRepairKit"},
      {7, BoosterGameplayType::Napalm, "mammothNapalm"},
      {9, BoosterGameplayType::ForceField, "atlasForceField"},
  };
  const auto& table = Variables::instance().boosterCardsPerLevelUp;
  for (const auto& c : cases) {
    const Tank& tank = TankAt(c.tank);
    const std::string id = c.id;
    EXPECT_EQ(PDM::GetBoosterId(tank, c.type), id);
    // The id doubles as the prefix of the stored keys: "cobraAirstrike" keeps its level in
    // "cobraAirstrikeLevel" and its cards in "cobraAirstrikeCount". Changing how an id is built
    // would lose track of saved progress.
    TankPrefs::SetInt(id + "Level", 3);
    TankPrefs::SetInt(id + "Count", 7);
    // Looking a booster up by tank and type must give the same result as taking its id apart
    // again.
    for (const Booster& b : {PDM::GetBooster(tank, c.type), PDM::GetBoosterFromId(id)}) {
      EXPECT_EQ(b.id, id);
      EXPECT_EQ(b.type, c.type) << id;
      EXPECT_EQ(b.tankName, tank.name);
      EXPECT_EQ(b.Level, 3);
      EXPECT_EQ(b.Count, 7);
      // The card table is indexed by level: at level 3, entry 3 belongs to the current level and
      // entry 4 to the next.
      EXPECT_EQ(b.NextLevelCount, table[4]);
      EXPECT_EQ(b.ThisLevelCount, table[3]);
      EXPECT_FALSE(b.MaxLevel);
      EXPECT_EQ(b.MaxCount, table.back());
    }
    // Seven cards are already stored, so these two bring the count to 9 and are not the booster's
    // first.
    PDM::AddBoosterCards(id, 2);
    EXPECT_EQ(TankPrefs::GetInt(id + "Count"), 9);
    EXPECT_FALSE(TankPrefs::HasKey(id + "Seen")) << "cards on top of cards keep the marker";
  }
  // First cards mark a booster new through its "Seen" key.
  PDM::AddBoosterCards("titanMine", 1);
  // The default of -1 tells a missing key from a stored 0. The 0 is what marks the booster as not
  // seen yet.
  EXPECT_EQ(TankPrefs::GetInt("titanMineSeen", -1), 0);
  EXPECT_FALSE(PDM::GetBoosterSeen("titanMine"));
  PDM::SetBoosterSeen("titanMine", true);
  EXPECT_TRUE(PDM::GetBoosterSeen("titanMine"));
}

// Covers ids and levels that match nothing in the catalogue, which stored data may contain:
// reading falls back to a default, and giving cards does nothing but log a warning.
TEST_F(CollectionTest, AnIdThatNamesNothingFallsBackAndItsCardsAreIgnored) {
  Booster none = PDM::GetBoosterFromId("");
  EXPECT_EQ(none.type, BoosterGameplayType::None);
  EXPECT_EQ(none.tankName, cobra().name) << "the first tank type";
  engine::LogCapture log;
  // The number of stored keys is compared afterwards, so a key written under a bad id would show
  // up. Two warnings are expected, one for each ignored call.
  size_t keys = TankPrefs::data().size();
  PDM::AddBoosterCards("tankWithoutBooster", 5);
  PDM::AddTankCards("tank999", 5);
  EXPECT_EQ(TankPrefs::data().size(), keys);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
  // A level past the table at the top level: no next level, no reading past the end.
  TankPrefs::SetInt("cobraMineLevel", 1000);
  Booster top = PDM::GetBooster(cobra(), BoosterGameplayType::Mine);
  EXPECT_TRUE(top.MaxLevel);
  // The value -1 stands for no next level, so code that shows or compares this count must check
  // MaxLevel first.
  EXPECT_EQ(top.NextLevelCount, -1);
  EXPECT_FALSE(PDM::CanLevelUpBooster("cobraMine"));
}

// The first cards for a locked tank do three things: they unlock it, they unlock skin 0, and they
// mark the stored offer for that tank as bought.
TEST_F(CollectionTest, FirstCardsUnlockTheTankAndItsFirstSkinAndMarkItsOfferBought) {
  const Tank& joker = TankAt(1);
  // The first two offers are for the same tank in different currencies, which shows that the
  // search stops at the first match. The third is for another tank and must stay open.
  StoreOffers({Offer(joker.id, CurrencyType::Gems), Offer(joker.id, CurrencyType::Coins), Offer("tank3", CurrencyType::Gems)});
  int before = Saves();
  PDM::AddTankCards(joker.id, 5);
  EXPECT_FALSE(PDM::IsTankLocked(joker));
  EXPECT_EQ(PDM::GetTankCardCount(joker), 5);
  EXPECT_EQ(TankPrefs::GetInt(joker.id + "_unlocked"), 1);
  EXPECT_FALSE(PDM::SkinLocked(joker, 0));
  EXPECT_TRUE(PDM::SkinLocked(joker, 1));
  auto offers = PDM::GetActiveDailyOffers();
  ASSERT_EQ(offers.size(), 3u);
  EXPECT_TRUE(offers[0].bought);
  EXPECT_FALSE(offers[1].bought) << "only the first matching offer";
  EXPECT_FALSE(offers[2].bought);
  EXPECT_EQ(Saves() - before, 1) << "the offer list saves";

  before = Saves();
  // The tank is already unlocked and not yet full, so there is nothing to settle and no save.
  PDM::AddTankCards(joker.id, 1);
  EXPECT_EQ(Saves(), before) << "a card that neither unlocks nor fills leaves the offers";
}

TEST_F(CollectionTest, FillingATankRemovesItsOfferAndTheCountStopsAtTheMaximum) {
  const Tank& titan = TankAt(2);
  int max = MaxCards(titan);
  // Three cards short of the maximum, so the gain of 3 lands exactly on it. A full tank has its
  // offer taken out of the list, not merely marked as bought.
  PDM::SetTankCardCount(titan, max - 3);
  StoreOffers({Offer("tank5", CurrencyType::Coins), Offer(titan.id, CurrencyType::Coins)});
  PDM::AddTankCards(titan.id, 3);
  EXPECT_TRUE(PDM::HasAllTankCards(titan));
  auto offers = PDM::GetActiveDailyOffers();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].id, "tank5");

  PDM::AddTankCards(titan.id, 50);
  EXPECT_EQ(PDM::GetTankCardCount(titan), max);
  // The count is already at the maximum, so adding INT_MAX to it would overflow an int; the limit
  // has to apply before the sum can wrap.
  PDM::AddTankCards(titan.id, INT_MAX);
  EXPECT_EQ(PDM::GetTankCardCount(titan), max) << "a huge gain does not wrap";
  PDM::SetTankCardCount(titan, -4);
  EXPECT_EQ(PDM::GetTankCardCount(titan), 0);
}

TEST_F(CollectionTest, TheOfferOwnPurchaseAndExpiredOffersLeaveTheListAlone) {
  const Tank& joker = TankAt(1);
  StoreOffers({Offer(joker.id, CurrencyType::Gems)});
  // These are the tank's first cards, which would normally mark the offer. The false keeps the
  // offer list out of it, for a caller that settles the offer itself.
  PDM::AddTankCards(joker, 1, false);
  EXPECT_FALSE(PDM::GetActiveDailyOffers()[0].bought);
  const Tank& tesla = TankAt(6);
  // Today's midnight has already passed, so the offers stored next have expired.
  TankPrefs::SetString("dailyOfferResetTime", Extensions::DateTimeToString(DateTime::Today()));
  PDM::SetDailyOffers({Offer(tesla.id, CurrencyType::Gems)});
  EXPECT_FALSE(PDM::HasActiveDailyOffer());
  PDM::AddTankCards(tesla.id, 1);
  // The list of an expired day can still be read although HasActiveDailyOffer is false. The tank's
  // first cards leave it unmarked.
  EXPECT_FALSE(PDM::GetActiveDailyOffers()[0].bought);
}

// Pins the stored text exactly, because saved profiles hold it: a changed key, order or number
// form would stop old lists from being read back.
TEST_F(CollectionTest, TheOfferListIsStoredCompactAndReadBackSafely) {
  testing_support::ExpectLoggedError("A daily offer for \"cobraMine\" cannot be stored");
  auto first = Offer("tank7", CurrencyType::Gems);
  first.bought = true;
  first.isNew = true;
  first.discount = 20;
  PDM::SetDailyOffers({first, Offer("tank0", CurrencyType::Coins)});
  // The id is stored as its number alone, so "tank7" becomes 7, and bought becomes 1 or 0. The
  // isNew flag is not written at all, which is why it reads back as false below.
  EXPECT_EQ(TankPrefs::GetString("currentDailyOffers"),
            "[{\"Index\":0,\"Type\":5,\"Rarity\":0,\"Currency\":1,\"Price\":40,\"Discount\":20,\"Id\":7,\"Count\":1,"
            "\"Bought\":1},{\"Index\":0,\"Type\":3,\"Rarity\":0,\"Currency\":0,\"Price\":40,\"Discount\":0,\"Id\":0,"
            "\"Count\":1,\"Bought\":0}]");
  auto back = PDM::GetActiveDailyOffers();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].id, "tank7");
  EXPECT_TRUE(back[0].bought);
  EXPECT_FALSE(back[0].isNew);
  EXPECT_EQ(back[0].discount, 20);

  // An offer without a tank number is left out (with the logged error); the others stay.
  int before = Saves();
  PDM::SetDailyOffers({Offer("tank3", CurrencyType::Coins), Offer("cobraMine", CurrencyType::Coins),
                       Offer("tank5", CurrencyType::Gems)});
  auto kept = PDM::GetActiveDailyOffers();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, "tank3");
  EXPECT_EQ(kept[1].id, "tank5");
  EXPECT_EQ(kept[1].currency, CurrencyType::Gems);
  // Dropping the bad offer and storing the other two is still a single write of the list.
  EXPECT_EQ(Saves() - before, 1) << "saved once";

  const char* stored[] = {"not json", "{\"Index\":1}", "[null,{\"Id\":3,\"Bought\":2,\"Price\":99999999999}]"};
  // Text that is not JSON and an object in place of the array both read as no offers. In the third
  // text the null entry is skipped and the object after it is kept.
  std::vector<size_t> sizes = {0, 0, 1};
  for (size_t i = 0; i < 3; ++i) {
    TankPrefs::SetString("currentDailyOffers", stored[i]);
    auto read = PDM::GetActiveDailyOffers();
    ASSERT_EQ(read.size(), sizes[i]) << stored[i];
    if (!read.empty()) {
      EXPECT_EQ(read[0].id, "tank3");
      EXPECT_FALSE(read[0].bought) << "any value but 1 reads as not bought";
      EXPECT_EQ(read[0].price, 0) << "a number outside 32 bits reads 0";
    }
  }
}

// Both conditions are set to their exact limit, first with one card too few and then with enough,
// so an error of one in either comparison would show.
TEST_F(CollectionTest, AnUpgradeNeedsTheCumulativeCardsAndTheCoinsAndSaves) {
  const Tank& t = cobra();
  const int coins = PDM::GetCoinsNeededForLevelUp(t);
  const int cards = PDM::GetCardsNeededForLevelUpCumulative(t);
  ASSERT_GT(coins, 0);
  PDM::SetTankCardCount(t, cards - 1);
  TankPrefs::SetInt("coins", coins);
  EXPECT_FALSE(PDM::CanLevelUpTank(t));
  EXPECT_FALSE(PDM::BuyTankUpgrade(t)) << "one card short";
  // A refused upgrade takes no coins.
  EXPECT_EQ(PDM::GetCoins(), coins);

  PDM::SetTankCardCount(t, cards);
  EXPECT_TRUE(PDM::CanLevelUpTank(t));
  int before = Saves();
  // The coins match the price exactly, so the purchase leaves 0. The level and the coins both
  // change, yet there is one save.
  EXPECT_TRUE(PDM::BuyTankUpgrade(t));
  EXPECT_EQ(PDM::GetTankUpgradeLevel(t), 1);
  EXPECT_EQ(PDM::GetCoins(), 0);
  EXPECT_EQ(Saves() - before, 1);
  auto events = Events("LeveledUpTank");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Get("Tank"), t.name);
  // The event carries the level reached, not the one left behind.
  EXPECT_EQ(events[0].Get("Level"), "1");
}

TEST_F(CollectionTest, AFullyUpgradedTankCannotLevelUpEvenWithEverything) {
  const Tank& t = cobra();
  PDM::SetTankCardCount(t, MaxCards(t));
  // Cards and coins are plentiful here, so the top level is the only reason for refusal. It stops
  // the free upgrade as well as the bought one.
  TankPrefs::SetInt(t.id + "Level", Variables::instance().tankLevelMinMax.max);
  TankPrefs::SetInt("coins", 1000000);
  EXPECT_TRUE(PDM::IsTankFullyUpgraded(t));
  EXPECT_FALSE(PDM::CanLevelUpTank(t));
  EXPECT_FALSE(PDM::BuyTankUpgrade(t));
  EXPECT_FALSE(PDM::FreeTankUpgrade(t));
  EXPECT_EQ(PDM::GetCoins(), 1000000);
  // A stored level below the table has no price: the purchase is refused, not free.
  TankPrefs::SetInt(t.id + "Level", -3);
  EXPECT_FALSE(PDM::BuyTankUpgrade(t));
  EXPECT_EQ(PDM::GetCoins(), 1000000);
}

TEST_F(CollectionTest, TheFifteenthLevelUpIsReportedOnceAndTheCountStops) {
  int upgrades = 0;
  // The upgrades are spread over three tanks so that one tank's top level does not end the run
  // early. Seventeen is two past the mark, enough to reveal a second report.
  for (int i = 0; i < 3; ++i) {
    const Tank& t = TankAt(i);
    PDM::SetTankCardCount(t, MaxCards(t));
    while (upgrades < 17 && PDM::FreeTankUpgrade(t)) ++upgrades;
  }
  ASSERT_EQ(upgrades, 17);
  EXPECT_EQ(Events("TankUpgraded15Times").size(), 1u);
  // The counter stops at 15, while each of the 17 upgrades still sends its own event.
  EXPECT_EQ(TankPrefs::GetInt("levelUpCount"), 15);
  EXPECT_EQ(Events("LeveledUpTank").size(), 17u);
}

TEST_F(CollectionTest, BoosterPurchasesNeedCardsAndCoinsAndSave) {
  const std::string id = "jokerShockwave";
  const Variables& v = Variables::instance();
  TankPrefs::SetInt(id + "Count", v.GetBoosterCardCountNextLevel(0));
  const int price = v.GetBoosterLevelUpPriceForNextLevel(0);
  TankPrefs::SetInt("coins", price - 1);
  // CanLevelUpBooster looks at the cards and not at the coins, so it is true although the purchase
  // fails. A caller must still check what BuyBooster returns.
  EXPECT_TRUE(PDM::CanLevelUpBooster(id));
  EXPECT_FALSE(PDM::BuyBooster(id)) << "too few coins";
  EXPECT_EQ(PDM::GetBoosterLevel(id), 0);
  EXPECT_EQ(PDM::GetCoins(), price - 1);

  // Adds the one missing coin. The number of saves is read after this, so only the purchase is
  // measured.
  PDM::AddCoins(1);
  int before = Saves();
  EXPECT_TRUE(PDM::BuyBooster(id));
  EXPECT_EQ(PDM::GetBoosterLevel(id), 1);
  EXPECT_EQ(PDM::GetCoins(), 0);
  EXPECT_EQ(Saves() - before, 1);
  auto bought = Events("BoughtWithSoftCurrency");
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0].Get("ProductType"), "booster");
  EXPECT_EQ(bought[0].Get("Product"), id);
  // The remaining coins are reported after the price has been taken.
  EXPECT_EQ(bought[0].Get("RemainingCoins"), "0");
  EXPECT_FALSE(PDM::CanLevelUpBooster(id)) << "the next level needs more cards";
}

// Checks the lower and upper limits of the stored cards and the upper limit of the level.
TEST_F(CollectionTest, BoosterCardsStayBetweenZeroAndTheCap) {
  const std::string id = "teslaNapalm";
  const int cap = Variables::instance().GetBoosterCardCountMax();
  TankPrefs::SetInt(id + "Count", cap);
  PDM::AddBoosterCards(id, 4);
  EXPECT_EQ(PDM::GetBoosterCardCount(id), cap);
  auto rewarded = Events("BoosterCardsRewarded");
  ASSERT_EQ(rewarded.size(), 1u);
  EXPECT_EQ(rewarded[0].Get("Count"), "4") << "the rewarded count is still reported";
  // The count is at the cap, so taking ten times that would go far below zero; it stops at 0.
  PDM::AddBoosterCards(id, -10 * cap);
  EXPECT_EQ(PDM::GetBoosterCardCount(id), 0);
  for (int i = 0; i < 40; ++i) PDM::AddBoosterLevel(id);
  // Levels index the card table, so the highest one is its size minus 1. Forty steps are meant to
  // run past it.
  EXPECT_EQ(PDM::GetBoosterLevel(id), static_cast<int>(Variables::instance().boosterCardsPerLevelUp.size()) - 1);
  // Giving cards or levels does not save by itself, unlike the purchases, so a caller that needs
  // the gain kept must save.
  EXPECT_EQ(Saves(), 0);
}

struct SelectCase {
  const char* name;
  bool tankOwned;
  int boosterCards;
  bool alreadySelected;
  bool result;
};

TEST_F(CollectionTest, ABoosterIsSelectedOnlyOnceOnAnOwnedTankWithItsCards) {
  const SelectCase cases[] = {
      {"owned tank, cards", true, 2, false, true},
      {"already selected", true, 2, true, false},
      {"no cards", true, 0, false, false},
      {"locked tank", false, 2, false, false},
  };
  const Tank& t = TankAt(3);
  const std::string id = PDM::GetBoosterId(t, BoosterGameplayType::CircleSaw);
  for (const auto& c : cases) {
    // Each case starts from an empty profile, so a selection or card count from the case before
    // cannot affect it.
    TankPrefs::data().Clear();
    // One card is enough to own the tank. In the last case the booster has cards but the tank has
    // none, and the selection is refused.
    if (c.tankOwned) PDM::SetTankCardCount(t, 1);
    TankPrefs::SetInt(id + "Count", c.boosterCards);
    if (c.alreadySelected) TankPrefs::SetString(t.id + "selectedBooster", id);
    EXPECT_EQ(PDM::SetSelectedBooster(t, id), c.result) << c.name;
    // The condition covers both flags before the question mark: selecting the same booster again
    // returns false but leaves it selected.
    EXPECT_EQ(PDM::GetSelectedBoosterId(t), c.result || c.alreadySelected ? id : "") << c.name;
    if (c.result) {
      EXPECT_EQ(PDM::GetSelectedBooster(t).type, BoosterGameplayType::CircleSaw);
    }
  }
}

TEST_F(CollectionTest, OwnedTanksOfferTheirBoostersThatAreNotFull) {
  const Tank& t = TankAt(5);
  PDM::SetTankCardCount(t, 1);
  // Fills one booster up to its cap, so that it should drop out of the list.
  TankPrefs::SetInt(PDM::GetBoosterId(t, BoosterGameplayType::Mine) + "Count", Variables::instance().GetBoosterCardCountMax());
  auto open = PDM::GetBoostersForOwnedTanks();
  // Only one tank is owned, so each booster type of the catalogue appears once, less the full
  // Mine.
  EXPECT_EQ(open.size(), Variables::instance().boosters.size() - 1);
  for (const Booster& b : open) {
    EXPECT_EQ(b.tankName, t.name);
    EXPECT_NE(b.type, BoosterGameplayType::Mine);
  }
}

TEST_F(CollectionTest, AnOpponentsBoosterKeepsTheCatalogueIdWithItsValues) {
  // Builds a booster from a level and count passed in, not from the stored keys of this profile.
  Booster b = PDM::SetUpBooster("mammothAirstrike", 2, 6);
  const Booster& record = Variables::instance().boosters.front();
  EXPECT_EQ(b.type, BoosterGameplayType::Airstrike);
  // GetBoosterFromId returns the id made of tank and type. Here the id is that of the catalogue
  // record, so it cannot serve as a key for stored values.
  EXPECT_EQ(b.id, record.id);
  EXPECT_EQ(b.Level, 2);
  EXPECT_EQ(b.Count, 6);
  EXPECT_EQ(b.NextLevelCount, Variables::instance().GetBoosterCardCountNextLevel(2));
  // Looking up the level after INT_MAX would overflow, so a level this high must be caught before
  // the table is read.
  Booster wild = PDM::SetUpBooster("mammothAirstrike", INT_MAX, -5);
  EXPECT_TRUE(wild.MaxLevel) << "a server level past the table is the top level";
}

TEST_F(CollectionTest, BuyingASkinUnlocksAndSavesButDoesNotSelectIt) {
  const Tank& t = cobra();
  ASSERT_GE(t.tankSkins.size(), 2u);
  const int price = t.tankSkins[1].price;
  // Exactly the price, so the balance of 0 below shows that it was taken once.
  TankPrefs::SetInt("coins", price);
  PDM::SetSelectedSkin(t, 0);
  int before = Saves();
  EXPECT_TRUE(PDM::BuySkin(t, 1));
  EXPECT_FALSE(PDM::SkinLocked(t, 1));
  // Skin 0 was selected before the purchase and remains so; selecting the new skin is a separate
  // call.
  EXPECT_EQ(PDM::GetSelectedSkin(t), 0);
  EXPECT_EQ(PDM::GetCoins(), 0);
  EXPECT_EQ(Saves() - before, 1);
  EXPECT_EQ(Events("BoughtWithSoftCurrency").at(0).Get("Product"), t.tankSkins[1].name);

  before = Saves();
  // The false leaves out the save, for a caller that saves later together with other changes.
  PDM::UnlockSkin(t, 2, false);
  EXPECT_EQ(Saves(), before);
  // An index past the end or below zero is refused with false, before any skin at that position is
  // read.
  EXPECT_FALSE(PDM::BuySkin(t, 99)) << "a skin the tank lacks";
  EXPECT_FALSE(PDM::BuySkin(t, -1));
}

}  // namespace
