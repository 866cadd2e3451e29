// The shop on a returning player's main menu: pack names by amount, the daily-offer tiles
// (discount, bought state, a gem offer gone once a chest gave its tank), the new day's
// list kept by the first opening, the daily chest and the daily gems by video (no video,
// no gems; gems credited once before the flight), chests for gems through the real chest
// popup, the eased section scroll a press stops, and the offer tiles reset by a sign-in.
#include <memory>

#include "core/currency/animated_currency_controller.h"
#include "core/helpers/extensions.h"
#include "core/save/tank_prefs.h"
#include "engine/input/input.h"
#include "menus/settings/settings_menu.h"
#include "rewards/calendar/reward_calendar_popup.h"
#include "rewards/shop/daily_offer_element.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "rewards/shop/shop_menu.h"
#include "rewards/shop/shop_popups.h"
#include "services/platform/platform_manager.h"
#include "services/sdk/mar_receive.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/scripted_channel_host.h"
#include "services/sdk/sdk.h"
#include "tests/rewards/reward_test_support.h"
#include "tests/support/screen_views.h"

namespace {

using namespace reward_test;
using PDM = PlayerDataManager;

// Drives the shop through button presses on node paths and reads the outcome from player data,
// saved prefs and the tiles. The fixture tests start from a returning player, and those that
// depend on certain offers store them before the shop opens, because opening is when the tiles are
// built. Videos go through a scripted host that the test answers itself, so the moment a reward
// arrives is under its control. Hiding the shop and opening it again is how the tests tell stored
// state from what was merely on screen.
constexpr const char* kShop = "Menu/MenuCanvas/Container/ShopMenu";
// Paths are relative to the scrolled content: Shop("Coins/Row/Pack1/Buy") names a node below
// Viewport/Content, not directly below the menu.
std::string Shop(const std::string& path) { return std::string(kShop) + "/Viewport/Content/" + path; }

ShopMenu* TheShop() { return MenuController::GetMenu<ShopMenu>(); }
// The null check comes first, so this answers false when there is no shop menu to ask.
bool ShopUp() { return TheShop() && TheShop()->isActiveAndEnabled(); }

// The item type follows from the currency: gems make a PremiumCard, anything else a TankCard. The
// id must be one the catalogue knows, since the tank found for it is dereferenced at once to take
// its rarity.
ShopItem Offer(int index, const std::string& id, CurrencyType currency, int price, int discount, int count) {
  ShopItem item;
  item.index = index;
  item.type = currency == CurrencyType::Gems ? ShopItemType::PremiumCard : ShopItemType::TankCard;
  item.id = id;
  item.rarity = Variables::instance().GetTank(id)->rarity;
  item.currency = currency;
  item.price = price;
  item.discount = discount;
  item.count = count;
  return item;
}

class ShopMenuTest : public RewardTest {
 protected:
  // The host is set on the SDK as a whole, so it is detached here to keep one test's scripted host
  // from answering in the next.
  void TearDown() override { SDK::SetHost(nullptr); }
  // Hides the base fixture's Open(rarity), so in these tests Open() means the shop, and chests are
  // opened by pressing their buttons.
  void Open() {
    MenuController::ShowMenu<ShopMenu>();
    game.RunFrames(2);
    ASSERT_TRUE(ShopUp());
  }
  // Runs a single frame after hiding and does not wait for currency still in flight, which the
  // mid-flight tests rely on.
  void Leave() {
    MenuController::HideMenu<ShopMenu>();
    game.RunFrames(1);
  }
  // Today's offers as given, valid until midnight.
  void StoreOffers(const std::vector<ShopItem>& offers) {
    PDM::SetDailyOfferTime();
    PDM::SetDailyOffers(offers);
  }
  // The test keeps the same host the SDK uses, so it can switch videoReady later, count the
  // requests sent and answer a video when it chooses.
  std::shared_ptr<ScriptedChannelHost> Host(bool videoReady) {
    auto host = std::make_shared<ScriptedChannelHost>();
    host->videoReady = videoReady;
    SDK::SetHost(host);
    return host;
  }
  // Scrolls the section into view, as a player would before pressing in it.
  void Reach(ShopMenu::Section section) {
    ShopMenu::ScrollToSection(section);
    // Half a second outlasts the eased scroll, which is over by 0.45 seconds in the scroll test,
    // so a press meets a section at rest.
    game.RunSeconds(0.5);
  }
  // Tiles exist only once the shop has been opened, and at() throws for an index past the list.
  DailyOfferElement& Tile(size_t i) { return *TheShop()->dailyOffers.at(i).Get(); }
  // The last event the ad client recorded, or an empty string when there is none.
  static std::string Publisher() {
    const auto& recent = PelmarAdClient::Instance()->recent;
    return recent.empty() ? "" : recent.back();
  }
  // Reaches an exact balance by adding the difference, which may be negative: with 20 gems held,
  // GiveGems(5) adds -15.
  void GiveGems(int gems) { PDM::AddGems(gems - PDM::GetGems(), false); }
};

TEST_F(ShopMenuTest, APackIsReportedByTheNameOfItsAmountAtEveryBound) {
  struct Case { int coins; const char* name; };
  // The upper bounds belong to the lower pack: 1500 coins is still starter_pack and 1501 is
  // novice_pack. Above 150000 there is no name, only an empty string.
  const Case cases[] = {{1, "starter_pack"},     {1500, "starter_pack"}, {1501, "novice_pack"},
                        {8000, "novice_pack"},   {8001, "pro_pack"},     {50000, "pro_pack"},
                        {50001, "elite_pack"},   {150000, "elite_pack"}, {150001, ""}};
  for (const Case& c : cases) EXPECT_EQ(ShopMenu::PackName(c.coins), c.name) << c.coins;

  // A bought pack: the coins are credited and saved before they fly, the gems taken.
  Open();
  // Entry 1 of the list goes with the node Pack1, so the price and amount compared below are those
  // of the button pressed.
  const ShopMenu::CoinItem pack = TheShop()->coinItems.at(1);
  // With five gems more than the price, a remainder of exactly 5 proves that the price was taken
  // once and in full.
  GiveGems(pack.gemPrice + 5);
  int coins = PDM::GetCoins();
  Reach(ShopMenu::Section::Coins);
  ASSERT_TRUE(ui.Press(Shop("Coins/Row/Pack1/Buy")));
  EXPECT_EQ(PDM::GetCoins(), coins + pack.coinAmount);
  EXPECT_EQ(PDM::GetGems(), 5);
  EXPECT_EQ(Publisher(), "User-Processes/gems/" + ShopMenu::PackName(pack.coinAmount));
  Leave();  // mid-flight
  EXPECT_EQ(PDM::GetCoins(), coins + pack.coinAmount);
  // After the restart and a fresh load of the prefs, the balance has to come from what was saved
  // and not from memory.
  game.Restart();
  TankPrefs::Initialize();
  EXPECT_EQ(PDM::GetCoins(), coins + pack.coinAmount) << "saved at the purchase";
}

TEST(ShopWait, AVideoWaitShowsTwoDigitMinutesAndSecondsAndNothingOnceItHasPassed) {
  struct Case { double seconds; const char* shown; };
  // Fractions are cut off, not rounded: 59.9 seconds shows 00:59. A wait of 0.4 seconds still
  // shows 00:00, while zero and below show nothing.
  const Case cases[] = {{-3, ""}, {0, ""}, {0.4, "00:00"}, {59.9, "00:59"}, {60, "01:00"}, {1799, "29:59"}, {1800, "30:00"}};
  for (const Case& c : cases) EXPECT_EQ(ShopMenu::FormatWait(c.seconds), c.shown) << c.seconds;
}

TEST_F(ShopMenuTest, AGemOfferShowsTheUnlockPriceAndItsDiscountACoinOfferNever) {
  const Tank& newTank = *Variables::instance().GetTank("tank7");
  // The tank has to be locked still, because a gem offer for a tank the player already has is
  // hidden.
  ASSERT_TRUE(PDM::IsTankLocked(newTank));
  // The coin offer carries a discount of 20 on purpose, so its absence on the tile is due to the
  // currency and not to a zero.
  StoreOffers({Offer(0, "tank7", CurrencyType::Gems, 97, 40, 1), Offer(1, "tank0", CurrencyType::Coins, 300, 20, 4)});
  Open();
  DailyOfferElement& gem = Tile(0);
  EXPECT_TRUE(gem.premiumDiscountContainer->activeSelf());
  EXPECT_FALSE(gem.priceContainer->activeSelf());
  // The original price is the catalogue's gem value of the tank; it is not worked back from the 97
  // gems and the 40 percent.
  EXPECT_EQ(gem.originalPriceText->text(), std::to_string(Variables::instance().GetTankGemValue(newTank)));
  EXPECT_EQ(gem.newPriceText->text(), "97");
  EXPECT_EQ(gem.discountText->text(), "-40%");
  EXPECT_TRUE(gem.purchaseWithGems->activeSelf());
  DailyOfferElement& coin = Tile(1);
  EXPECT_FALSE(coin.premiumDiscountContainer->activeSelf()) << "a coin offer shows no discount";
  EXPECT_TRUE(coin.priceContainer->activeSelf());
  EXPECT_EQ(coin.priceText->text(), "300");
  EXPECT_TRUE(coin.purchaseWithCoins->activeSelf());
}

TEST_F(ShopMenuTest, BuyingAnOfferMarksItBoughtAndKeepsItSoOnTheNextOpening) {
  StoreOffers({Offer(0, "tank0", CurrencyType::Coins, 300, 0, 4)});
  // A thousand coins cover the price of 300 more than twice, so when the second press takes
  // nothing, a lack of coins cannot be the reason.
  PDM::AddCoins(1000, false, false);
  int coins = PDM::GetCoins();
  int cards = PDM::GetTankCardCount(*Variables::instance().GetTank("tank0"));
  Open();
  ASSERT_TRUE(ui.Press(std::string(kShop) + "/Viewport/Content/DailyOffers/Row/OfferTile/Buy"));
  EXPECT_EQ(PDM::GetCoins(), coins - 300);
  EXPECT_EQ(PDM::GetTankCardCount(*Variables::instance().GetTank("tank0")), cards + 4);
  EXPECT_TRUE(PDM::GetActiveDailyOffers().at(0).bought);
  EXPECT_TRUE(Tile(0).purchased->activeSelf());
  EXPECT_FALSE(Tile(0).mainButton->interactable);
  Leave();
  Open();
  EXPECT_TRUE(Tile(0).purchased->activeSelf()) << "the same list, the bought one marked";
  // The press is expected to find the button even on a bought tile; what must not change is the
  // balance.
  ASSERT_TRUE(ui.Press(std::string(kShop) + "/Viewport/Content/DailyOffers/Row/OfferTile/Buy"));
  EXPECT_EQ(PDM::GetCoins(), coins - 300) << "bought once";
}

TEST_F(ShopMenuTest, AGemOfferForATankAShopChestJustGaveGoesWhenTheChestClosesTheCoinOfferStays) {
  const Tank& tank = *Variables::instance().GetTank("tank7");
  // Both offers name the same tank, so only the currency can explain why one tile goes and the
  // other stays.
  StoreOffers({Offer(0, "tank7", CurrencyType::Gems, 97, 40, 1), Offer(1, "tank7", CurrencyType::Coins, 300, 0, 4)});
  Open();
  // The card is added directly and the refresh called by hand, which tests the tiles without
  // depending on what a chest happens to roll.
  PDM::AddTankCards(tank, 1, false);  // what the chest gave
  ShopMenu::UpdateOfferItems();       // the chest popup's completion
  EXPECT_FALSE(Tile(0).gameObject().activeSelf());
  EXPECT_TRUE(Tile(1).gameObject().activeSelf());
}

TEST_F(ShopMenuTest, OpeningWithNoActiveOffersStoresANewDaysListAndShowsTheSameListAgain) {
  // With both the reset time and the list removed, the opening has nothing to reuse and must draw
  // and store a list itself.
  TankPrefs::DeleteKey("dailyOfferResetTime");
  TankPrefs::DeleteKey("currentDailyOffers");
  ASSERT_FALSE(PDM::HasActiveDailyOffer());
  Open();
  EXPECT_TRUE(PDM::HasActiveDailyOffer());
  // The raw stored text is kept, so a list drawn anew on the second opening would show up as a
  // difference.
  std::string stored = TankPrefs::GetString("currentDailyOffers", "");
  EXPECT_NE(stored, "");
  EXPECT_FALSE(PDM::GetActiveDailyOffers().empty());
  // The reset time is the coming midnight of the game's clock: an opening at any hour of the 5th
  // stores the start of the 6th.
  EXPECT_EQ(TankPrefs::GetString("dailyOfferResetTime", ""), Extensions::DateTimeToString(DateTime::Now().Date().AddDays(1)));
  Leave();
  Open();
  EXPECT_EQ(TankPrefs::GetString("currentDailyOffers", ""), stored);
}

TEST_F(ShopMenuTest, WithNoDailyChestVideosLeftTheOverTextShowsAndTheButtonStillAsksForAVideo) {
  auto host = Host(true);
  PelmarAdManager* ads = PelmarAdManager::Instance();
  // Uses up the day's videos. The cap of 10 turns a count that never falls into a failed assertion
  // below instead of an endless loop.
  for (int i = 0; i < 10 && ads->GetDailyChestVideoCountLeft() > 0; ++i) ads->OpenDailyChestVideo();
  ASSERT_LE(ads->GetDailyChestVideoCountLeft(), 0);
  Open();
  EXPECT_TRUE(ui.IsActive(Shop("Chests/Row/Chest0/Over")));
  EXPECT_FALSE(ui.IsActive(Shop("Chests/Row/Chest0/Timer")));
  // Taken before the press, so that requests already in the host's record do not count.
  int asked = host->CountOf(MarReceive::SendAndroid::ShowRewardedVideo);
  Reach(ShopMenu::Section::Chests);
  ASSERT_TRUE(ui.Press(Shop("Chests/Row/Chest0/Buy")));
  EXPECT_EQ(host->CountOf(MarReceive::SendAndroid::ShowRewardedVideo), asked + 1);
  host->AnswerLastVideo("1");
  ASSERT_TRUE(game.RunUntil(PopupUp, 10)) << "a Common chest opens";
  EXPECT_EQ(Popup()->currentRarity, Rarity::Common);
}

TEST_F(ShopMenuTest, TheDailyGemsWithoutAVideoGiveNothingAndLeavingMidFlightKeepsEveryGem) {
  auto host = Host(false);
  Open();
  Reach(ShopMenu::Section::Gems);
  // The shop looks for a video on its own timer, so a little over a second must pass before the
  // label can be trusted to show the new state.
  game.RunSeconds(1.1);  // the shop's video check
  EXPECT_TRUE(ui.IsActive(Shop("Gems/Tile/Watch/NoVideo"))) << "the button says no video is ready";
  int gems = PDM::GetGems();
  // Presses without a video must not be saved up either: once a video is ready, the balance may
  // rise by one reward only, measured from this same count.
  for (int press = 0; press < 3; ++press) ASSERT_TRUE(ui.Press(Shop("Gems/Tile/Watch")));
  game.RunFrames(3);
  EXPECT_EQ(PDM::GetGems(), gems) << "no video, no gems";

  host->videoReady = true;
  game.RunSeconds(1.1);
  EXPECT_FALSE(ui.IsActive(Shop("Gems/Tile/Watch/NoVideo")));
  ASSERT_TRUE(ui.Press(Shop("Gems/Tile/Watch")));
  host->AnswerLastVideo("1");
  game.RunFrames(3);
  EXPECT_EQ(PDM::GetGems(), gems + ShopMenu::dailyGemReward) << "credited before the flight";
  Leave();  // the gems are still in the air
  // Gives the interrupted flight time to end, so a second credit on landing would show in the
  // balance.
  game.RunSeconds(2);
  EXPECT_EQ(PDM::GetGems(), gems + ShopMenu::dailyGemReward);
  // The counter on the top bar runs apart from the balance during a flight, so it is checked too:
  // leaving must not keep it behind.
  EXPECT_EQ(MenuController::instance->topTotalGemsText->currentCount, PDM::GetGems());
}

TEST_F(ShopMenuTest, AChestBoughtForGemsOpensInTheChestPopupAndAShortBalanceTakesNothing) {
  struct Case { size_t entry; Rarity rarity; bool enough; };
  for (Case c : {Case{2, Rarity::Rare, true}, Case{3, Rarity::Epic, false}}) {
    SCOPED_TRACE(static_cast<int>(c.rarity));
    int price = Variables::instance().GetChest(c.rarity)->gemValue;
    // Price plus 3 leaves 3 gems after the purchase; price minus 1 is the highest balance that
    // must still be refused.
    GiveGems(c.enough ? price + 3 : price - 1);
    Open();
    EXPECT_EQ(ui.Text(Shop("Chests/Row/Chest" + std::to_string(c.entry) + "/Buy/Price")), std::to_string(price));
    Reach(ShopMenu::Section::Chests);
    ASSERT_TRUE(ui.Press(Shop("Chests/Row/Chest" + std::to_string(c.entry) + "/Buy")));
    EXPECT_EQ(PopupUp(), c.enough);
    // Only a lower bound when the chest is paid for; the refused case is checked exactly below.
    EXPECT_EQ(PDM::GetGems() >= (c.enough ? 3 : price - 1), true);
    if (c.enough) {
      EXPECT_EQ(Popup()->currentRarity, c.rarity);
      EXPECT_EQ(Publisher(), std::string("User-Processes/gems/") + (c.rarity == Rarity::Rare ? "Rare" : "Epic") + "_chest");
      // Each branch closes the popup it brought up, so the next case does not find it still
      // showing.
      MenuController::HideMenu<ChestPopup>();
    } else {
      EXPECT_EQ(PDM::GetGems(), price - 1);
      MenuController::HideMenu<OutOfCurrencyPopup>();
    }
    MenuController::HideMenu<ShopMenu>();
    game.RunFrames(2);
  }
}

TEST_F(ShopMenuTest, ASectionScrollEasesThereInAQuarterOfASecondOrSoAndAPressStopsIt) {
  Open();
  ShopMenu* shop = TheShop();
  // Starting from 0 is what makes a positive position below prove that the view has moved.
  ASSERT_EQ(shop->ScrollPosition(), 0);
  ShopMenu::ScrollToSection(ShopMenu::Section::Coins);
  EXPECT_TRUE(shop->IsScrolling());
  game.RunSeconds(0.45);
  EXPECT_FALSE(shop->IsScrolling());
  float end = shop->ScrollPosition();
  EXPECT_GT(end, 0) << "the coins lie below the view";

  ShopMenu::ScrollToSection(ShopMenu::Section::DailyOffers);
  // Shorter than the whole scroll, so the press meets it in motion, at a position between 0 and
  // the earlier end.
  game.RunSeconds(0.15);
  ASSERT_TRUE(shop->IsScrolling());
  float at = shop->ScrollPosition();
  EXPECT_LT(at, end);
  EXPECT_GT(at, 0);
  // The result is not asserted, because the point needs no button under it to stop the scroll.
  ui.PressAt({5, 700});  // anywhere
  EXPECT_FALSE(shop->IsScrolling());
  float stopped = shop->ScrollPosition();
  game.RunSeconds(0.5);
  EXPECT_NEAR(shop->ScrollPosition(), stopped, 0.5f) << "it stays where the press stopped it";
}

TEST_F(ShopMenuTest, ASignInFromTheSettingsResetsTheOfferTilesAndTheNextOpeningBuildsThem) {
  StoreOffers({Offer(0, "tank0", CurrencyType::Coins, 300, 0, 4)});
  Open();
  ASSERT_TRUE(TheShop()->dailyOffers.at(0));
  Leave();
  // The scripted platform is shared by the whole program, so it is cleared before use as well as
  // after.
  PlatformManager::Scripted().Clear();
  PlatformManager::Scripted().signInSucceeds = true;
  PlatformManager::Scripted().userId = "g-4711";
  MenuController::ShowMenu<SettingsMenu>();
  game.RunFrames(2);
  ASSERT_TRUE(ui.Press("Menu/MenuCanvas/Container/SettingsMenu/Panel/GameServices"));
  // The list must be empty right after the press, while the nodes are looked up two frames later,
  // when their removal has gone through.
  EXPECT_TRUE(TheShop()->dailyOffers.empty());
  game.RunFrames(2);
  EXPECT_FALSE(ui.Exists(Shop("DailyOffers/Row/OfferTile")));
  MenuController::HideMenu<SettingsMenu>();
  PlatformManager::Scripted().Clear();
  // A static flag that would otherwise carry over into later tests.
  PlatformManager::ReconnectingWithGooglePlay = false;
  Open();
  EXPECT_TRUE(TheShop()->dailyOffers.at(0));
}


TEST_F(ShopMenuTest, FromTheCoinCounterAChestBoughtForGemsOpensAndTheNextDaysStartShowsTheCalendar) {
  TankPrefs::SetInt("privacyPolicyAgreed", 1);
  // Taking today's bonus moves the calendar on, so the next day's start shows index 1.
  PDM::GetDailyBonusAndSetNext();  // today's calendar is taken
  GiveGems(100);
  ASSERT_TRUE(ui.Press("Menu/MenuCanvas/TopBar/Coins/Buy"));
  game.RunSeconds(0.5);
  ASSERT_TRUE(ShopUp());
  EXPECT_EQ(ShopMenu::lastScrolledSection, ShopMenu::Section::Coins);
  Reach(ShopMenu::Section::Chests);
  ASSERT_TRUE(ui.Press(Shop("Chests/Row/Chest1/Buy")));
  ASSERT_TRUE(PopupUp());
  EXPECT_EQ(Popup()->currentRarity, Rarity::Common);
  EXPECT_EQ(PDM::GetGems(), 100 - Variables::instance().GetChest(Rarity::Common)->gemValue);
  RunShowToTheEnd();
  // How many taps the popup needs depends on what was rolled, so the loop runs until it closes.
  // The cap of 20 makes a popup that stays up fail at the assertion below.
  for (int taps = 0; taps < 20 && PopupUp(); ++taps) {
    if (RevealUp()) {
      // While the reveal is up the presses go to its own background, two for each new tank, and
      // not to the chest popup.
      ASSERT_TRUE(ui.Press(Reveal("Background")));
      ASSERT_TRUE(ui.Press(Reveal("Background")));
    } else {
      Tap();
    }
    game.RunFrames(2);
  }
  ASSERT_FALSE(PopupUp());
  game.RunFrames(3);
  EXPECT_TRUE(ShopUp()) << "back in the shop";
  EXPECT_EQ(ShopMenu::lastScrolledSection, ShopMenu::Section::Chests);
  Leave();

  // The next day's start: the main menu comes up and the calendar after it.
  game.clock().SetUtcMs(game.clock().UtcNowMs() + 24 * 3600000LL);
  // The clock is already 86400000 milliseconds, one day, ahead when the game restarts, so the
  // start itself sees the new day.
  game.Restart();
  ASSERT_TRUE(app::StartGame(game.engine()));
  ASSERT_TRUE(game.RunUntil(testing_support::StartedUp, 600));
  game.RunSeconds(0.5);
  RewardCalendarPopup* calendar = MenuController::GetMenu<RewardCalendarPopup>();
  ASSERT_TRUE(calendar && calendar->isActiveAndEnabled());
  EXPECT_EQ(calendar->shownIndex(), 1) << "day 2";
}

using Size = testing_support::ScreenSize;

TEST_F(ShopMenuTest, ReadableAtEachSizeInBothLanguages) {
  testing_support::ScreenViews views{game};
  StoreOffers({Offer(0, "tank7", CurrencyType::Gems, 97, 40, 1), Offer(1, "tank0", CurrencyType::Coins, 300, 0, 4),
               Offer(2, "tank1", CurrencyType::Coins, 240, 0, 3)});
  // With a video ready, the gem button carries its watch label, whose fit is checked below.
  Host(true);
  for (Size size : {Size{1280, 720}, Size{960, 540}, Size{1024, 768}}) {
    for (const char* language : {"en", "de"}) {
      SCOPED_TRACE(std::string(language) + std::to_string(size.width));
      views.Use(size, language);
      Open();
      Reach(ShopMenu::Section::DailyOffers);
      // Lets the shop's timed video check run before the first picture is taken.
      game.RunSeconds(1.1);
      views.Shot("shop_offers");
      for (auto section : {ShopMenu::Section::Chests, ShopMenu::Section::Gems, ShopMenu::Section::Coins}) {
        ShopMenu::ScrollToSection(section);
        game.RunSeconds(0.5);
        views.Shot("shop_section" + std::to_string(static_cast<int>(section)));
      }
      testing_support::ScreenViews::ExpectFits(ui, Shop("Gems/Tile/Watch/Label"), "WatchVideo");
      // The loop above ended at the coins, so the chests must be brought back into view before
      // their info button is pressed.
      Reach(ShopMenu::Section::Chests);
      ASSERT_TRUE(ui.Press(Shop("Chests/Info")));
      game.RunFrames(2);
      views.Shot("chest_chances");
      MenuController::HideMenu<ChestProbabilityPopup>();
      Leave();
    }
  }
}

}  // namespace
