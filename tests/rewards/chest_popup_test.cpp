// The chest opening: the timeline on the manual clock, the grid by tile count, the taps
// and back-key states, the new tanks last found first, the price ladder of another chest,
// and the money road (credited and saved before the show, so a kill keeps everything).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/currency/animated_currency_controller.h"
#include "core/save/tank_prefs.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "rewards/shop/shop_menu.h"
#include "tests/rewards/reward_test_support.h"
#include "tests/support/logged_errors.h"

namespace {

using namespace reward_test;
using PDM = PlayerDataManager;

// Plays whole chest openings through the popup and checks times, layout, input and money. Contents
// come in two ways: ShowRewards hands the popup a fixed list and leaves the profile's balances
// alone, while Open goes through the profile, which credits the chest first. The tests then step
// frames until the burst or the end of the show and send taps or the back key. A popup left up
// would disturb the next opening, so tests that loop over openings close each one first. The
// closed counter records how often the popup ran its closing callback.
class ChestPopupTest : public RewardTest {
 protected:
  // Shows an opening of known contents, as the profile hands one over after crediting.
  void ShowRewards(const ChestRewards& rewards, bool showOpenAnother = false, Rarity rarity = Rarity::Common) {
    PDM::ChestOpening opening{rarity, showOpenAnother, rewards};
    // An ASSERT inside a helper leaves only the helper, so a failure here is recorded but the
    // calling test goes on.
    ASSERT_TRUE(ChestPopup::ShowOpening(opening, [this] { ++closed; }));
    game.RunFrames(1);
  }
  // Booster cards of the first tank, n of them (one per booster type, then again).
  static ChestRewards Boosters(int n, int coins = 40) {
    ChestRewards r;
    const Tank& cobra = *Variables::instance().GetTank("tank0");
    const auto& boosters = Variables::instance().boosters;
    for (int i = 0; i < n; ++i) {
      Card c;
      c.type = CardType::BoosterCard;
      // The index wraps around the booster list, so n may exceed the number of types; ids then
      // repeat as separate cards and still get a tile each.
      c.id = PDM::GetBoosterId(cobra, boosters[static_cast<size_t>(i) % boosters.size()].type);
      c.count = 2;
      r.cards.push_back(c);
    }
    // Coins add one more tile after the cards: Boosters(3) makes 4 tiles, which is why a test
    // wanting 7 asks for 6 cards.
    r.coins = coins;
    return r;
  }
  static Card NewTank(const std::string& id) {
    const Tank& t = *Variables::instance().GetTank(id);
    Card c = t.CreateCards(2);
    // Set by hand, because this card goes straight to the popup without the profile deciding
    // whether it is new.
    c.isNew = true;
    return c;
  }
  // Taps through the rest of the show, every reveal included, until the popup closes.
  void TapToTheEnd() {
    // Each round ends the running show, then deals with a reveal if one is up, else taps the chest
    // popup, which opens the next reveal or closes. The cap of 40 stops a popup that never closes,
    // and the ASSERT after the loop reports it.
    for (int i = 0; i < 40 && PopupUp(); ++i) {
      RunShowToTheEnd();
      if (RevealUp()) {
        ASSERT_TRUE(ui.Press(Reveal("Background")));
        // The first press finishes a reveal that is still moving and the second closes it. If its
        // animation had already ended, the first press closes it and there is nothing left to
        // press.
        if (RevealUp()) {
          ASSERT_TRUE(ui.Press(Reveal("Background")));
        }
        continue;
      }
      Tap();
    }
    ASSERT_FALSE(PopupUp());
  }
  bool OfferShown() { return ui.IsActive(Chest("OpenAnother")); }
  int closed = 0;
};

TEST_F(ChestPopupTest, TheDefaultTimelineShowsRocksBurstsAndDealsATileEveryQuarterSecond) {
  double t0 = engine::Time::unscaledTime();
  // Sounds played earlier stay in the log, so the counts from before the show are kept and exactly
  // one more of each is expected.
  size_t shakes = Played("chestShake").size(), windups = Played("chestWindup").size(),
         opens = Played("chestOpen").size();
  ShowRewards(Boosters(3));
  ASSERT_TRUE(ui.IsActive(Chest("Chest")));
  // -1 marks a tile not seen yet. One that never comes up keeps it and fails the time check at the
  // end.
  std::vector<double> tileShown(Popup()->elements.size(), -1);
  bool rocked = false;
  for (int frame = 0; frame < 400; ++frame) {
    game.RunFrames(1);
    float angle = Popup()->chest->transform().localRotation();
    // The swing must stay between -10 and 5 degrees, with 0.01 for rounding. Passing -9 or 4
    // proves that it came close to one end and did not merely tremble.
    if (angle < -9 || angle > 4) rocked = true;
    EXPECT_GE(angle, -10.01f);
    EXPECT_LE(angle, 5.01f);
    for (size_t i = 0; i < tileShown.size(); ++i)
      if (tileShown[i] < 0 && Popup()->elements[i]->gameObject().activeSelf())
        tileShown[i] = engine::Time::unscaledTime() - t0;
  }
  auto after = [&](const std::string& sound, size_t before) {
    auto at = Played(sound);
    EXPECT_EQ(at.size(), before + 1) << sound;
    // With no sound logged, back() on the empty list would be invalid; -1 makes the time check
    // fail instead.
    return at.empty() ? -1.0 : at.back() - t0;
  };
  // Changes show up only at frame borders, so the tolerances are given in frames, not in fixed
  // seconds.
  const double frame = game.frameStep();
  EXPECT_NEAR(after("chestShake", shakes), 0.5, 2 * frame) << "the chest shows for half a second";
  EXPECT_NEAR(after("chestWindup", windups), 0.5 + 0.633, 2 * frame) << "0.633 s into the rocking";
  EXPECT_NEAR(after("chestOpen", opens), 1.5, 3 * frame) << "a second of rocking";
  EXPECT_TRUE(rocked);
  ASSERT_EQ(tileShown.size(), 4u);
  // The four tiles are due at 2.5, 2.75, 3.0 and 3.25 s, the first of them one second after the
  // opening sound.
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(tileShown[i], 2.5 + 0.25 * static_cast<double>(i), 3 * frame) << i;
}

TEST_F(ChestPopupTest, SevenTilesSitInTheMiddleEightFillFromTheTop) {
  struct Case { int tiles; engine::Vec2 alignment; };
  // In the alignment a y of 1 is the top, while in the screen rectangles below y grows downwards:
  // the second row has the larger y.
  for (Case c : {Case{7, {0.5f, 0.5f}}, Case{8, {0.5f, 1.0f}}}) {
    SCOPED_TRACE(c.tiles);
    ShowRewards(Boosters(c.tiles - 1));
    ChestPopup& p = *Popup();
    ASSERT_EQ(p.elements.size(), static_cast<size_t>(c.tiles));
    EXPECT_EQ(p.contentGridLayoutGroup->childAlignment, c.alignment);
    EXPECT_FALSE(p.contentGridLayoutGroup->enabled()) << "the places are fixed once";
    RunShowToTheEnd();  // every tile up and laid out
    engine::Rect box = p.contents->ScreenRect();
    engine::Rect first = p.elements[0]->GetComponent<engine::RectTransform>()->ScreenRect();
    engine::Rect last = p.elements.back()->GetComponent<engine::RectTransform>()->ScreenRect();
    if (c.tiles == 7) {
      EXPECT_NEAR(first.center().y, box.center().y, 1) << "one row, in the middle of the box";
      EXPECT_NEAR(last.center().y, box.center().y, 1);
    } else {
      EXPECT_NEAR(first.y, box.y, 1) << "the first row at the top of the box";
      EXPECT_GT(last.y, first.yMax()) << "the eighth tile in the second row";
    }
    // Closes this popup before the next case shows its own, and brings the closed count to one for
    // each case.
    TapToTheEnd();
  }
  EXPECT_EQ(closed, 2);
}

TEST_F(ChestPopupTest, ATapDuringTheDealFillsEveryTileAtOnceWithoutRollsOrFlightsAndTheTopBarEndsRight) {
  PDM::AddCoins(1000, false, false);
  Open(Rarity::Epic);
  ASSERT_TRUE(game.RunUntil([] { return Popup()->chestExploded; }, 600));
  game.RunFrames(2);
  ChestPopup& p = *Popup();
  ASSERT_GE(p.elements.size(), 3u);
  // Guards the setup: if the whole deal were already done, the tap below would prove nothing about
  // finishing it early.
  ASSERT_FALSE(p.elements.back()->gameObject().activeSelf()) << "the coin tile has not come up yet";
  Tap();
  for (size_t i = 0; i < p.elements.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(p.elements[i]->gameObject().activeSelf());
    // Only tiles from index 1 on must be free of a roll; one still running in the first tile does
    // not fail the test.
    if (i > 0) {
      EXPECT_FALSE(p.elements[i]->IsRolling()) << "final counts at once";
    }
  }
  EXPECT_TRUE(AnimatedCurrencyController::instance->animatedCurrenciesInFlight.empty()) << "no coins or gems fly";
  // A tank tile revealed by the tap shows the cards the profile holds.
  for (size_t i = 1; i < p.shopItems.size(); ++i) {
    const ShopItem& item = p.shopItems[i];
    if (item.type != ShopItemType::TankCard || item.isNew) continue;
    const Tank& t = *Variables::instance().GetTank(item.id);
    int level = PDM::GetTankUpgradeLevel(t);
    // Level 0 has no level below it, so its step starts at 0 cards and the lookup with level - 1
    // is avoided.
    int prev = level > 0 ? Variables::instance().GetTankLevelUpCardsCumulative(t.rarity, level - 1) : 0;
    int next = Variables::instance().GetTankLevelUpCardsCumulative(t.rarity, level);
    std::string shown = p.elements[i]->countGreenContainer->activeSelf() ? p.elements[i]->countGreenText->text()
                                                                          : p.elements[i]->countBlueText->text();
    // The totals are cumulative, so the start of the level is taken off both sides: a common tank
    // at level 4 with 25 cards has prev 20 and next 30 and shows 5/10.
    EXPECT_EQ(shown, std::to_string(PDM::GetTankCardCount(t) - prev) + "/" + std::to_string(next - prev)) << item.id;
  }
  TapToTheEnd();
  // No flying coins bring the amounts to the top bar after a skip, so the bar must reach the
  // profile's totals without them.
  EXPECT_EQ(MenuController::instance->topTotalCoinsText->currentCount, PDM::GetCoins());
  EXPECT_EQ(MenuController::instance->topTotalGemsText->currentCount, PDM::GetGems());
}

TEST_F(ChestPopupTest, TapsAndTheBackKeyWaitForTheBurstFinishTheDealThenClose) {
  ShowRewards(Boosters(2));
  // An override is set during the show, so the back key runs it and does not close the popup by
  // default.
  ASSERT_TRUE(MenuController::backButtonOverrideAction) << "the back key waits";
  for (int i = 0; i < 3; ++i) {
    ui.PressKey(engine::Key::Escape);
    Tap();
  }
  EXPECT_TRUE(PopupUp());
  EXPECT_FALSE(Popup()->chestExploded) << "nothing skips the chest itself";
  ASSERT_TRUE(game.RunUntil([] { return Popup()->chestExploded; }, 600));
  ui.PressKey(engine::Key::Escape);
  // The same key that did nothing before the burst now completes the deal, but the popup stays up.
  EXPECT_TRUE(Popup()->rewardingDone) << "back finishes the deal";
  for (auto& e : Popup()->elements) EXPECT_TRUE(e->gameObject().activeSelf());
  Tap();
  EXPECT_TRUE(PopupUp()) << "the doubled-reward show is still running";
  RunShowToTheEnd();
  // The override is cleared once the show has ended; only then does the next press of the back key
  // close the popup.
  EXPECT_FALSE(MenuController::backButtonOverrideAction) << "the default: back closes";
  ui.PressKey(engine::Key::Escape);
  EXPECT_FALSE(PopupUp());
  EXPECT_EQ(closed, 1);
}

TEST_F(ChestPopupTest, TwoNewTanksAreRevealedTheLastFoundFirstAndTheRevealFinishesThenCloses) {
  ChestRewards r = Boosters(1);
  // The order of the cards is tank4, tank8, booster. The later tank, tank8, is therefore revealed
  // first, as the loop below expects.
  r.cards.insert(r.cards.begin(), {NewTank("tank4"), NewTank("tank8")});
  ShowRewards(r);
  RunShowToTheEnd();
  for (const char* id : {"tank8", "tank4"}) {
    SCOPED_TRACE(id);
    const Tank& t = *Variables::instance().GetTank(id);
    // While new tanks remain, a tap on the finished chest popup opens a reveal and does not close
    // the popup. Once both have been shown, the tap after the loop closes it.
    Tap();
    ASSERT_TRUE(RevealUp());
    EXPECT_EQ(ui.Text(Reveal("Header")), engine::Localization::Get(t.name));
    EXPECT_EQ(ui.Text(Reveal("Footer")), engine::Localization::Get("UnlockedNewTank"));
    // substr(4) drops the word "tank" and leaves the number: "tank8" becomes "Pictures/Tank8".
    std::string picture = "Pictures/Tank" + std::string(id).substr(4);
    EXPECT_TRUE(ui.IsActive(Reveal(picture)));
    EXPECT_FALSE(RevealPopup()->animationDone);
    ASSERT_TRUE(ui.Press(Reveal("Background")));
    EXPECT_TRUE(RevealUp()) << "the first tap finishes the reveal";
    EXPECT_TRUE(RevealPopup()->animationDone);
    ASSERT_TRUE(ui.Press(Reveal("Background")));
    EXPECT_FALSE(RevealUp()) << "the second closes it";
    EXPECT_TRUE(Popup()->rewardingDone) << "the chest popup was told";
  }
  Tap();
  EXPECT_FALSE(PopupUp());
}

TEST_F(ChestPopupTest, TheRevealShowsTheGenericPictureForACardWithoutATankNumber) {
  struct Case { const char* id; const char* shown; bool error; };
  // Besides the valid id there is a number without a picture, a suffix that is not a number, and a
  // negative one. All three must fall back to the generic picture and log an error.
  const Case cases[] = {{"tank3", "Pictures/Tank3", false}, {"tank42", "Pictures/Generic", true},
                        {"tankX", "Pictures/Generic", true}, {"tank-1", "Pictures/Generic", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.error) testing_support::ExpectLoggedError(std::string("no picture for \"") + c.id + "\"");
    // A copy, so the catalogue stays untouched. Everything but the id is still tank3, which shows
    // that the picture is chosen by id alone.
    Tank card = *Variables::instance().GetTank("tank3");
    card.id = c.id;
    MenuController::ShowMenu<NewCardPopup>()->Init(card);
    EXPECT_TRUE(ui.IsActive(Reveal(c.shown)));
    EXPECT_EQ(ui.IsActive(Reveal("Pictures/Tank3")), !c.error);
    MenuController::HideMenu<NewCardPopup>();
  }
}

TEST_F(ChestPopupTest, AnotherChestCostsTheNextPriceOfItsListAndANormalCloseStartsTheListAgain) {
  // The shipped Common list has three prices; a Rare list of two repeats its last.
  auto catalogue = std::make_shared<Variables>(Variables::instance());
  for (auto& d : catalogue->openAnotherDiscounts)
    if (d.rarity == Rarity::Rare) d.prices = {50, 70};
  // The changed copy has to be in place before the first chest opens, since the offers take their
  // prices from the current catalogue.
  Variables::SetInstance(catalogue);
  PDM::AddGems(100000, false);
  struct Case { Rarity rarity; std::vector<int> charges; };
  // Three purchases in a row from each list. Common pays 20, 30, 40; Rare has only 50 and 70, so
  // its third purchase costs 70 again.
  for (const Case& c : {Case{Rarity::Common, {20, 30, 40}}, Case{Rarity::Rare, {50, 70, 70}}}) {
    SCOPED_TRACE(EnumName(c.rarity));
    // The second round expects the same charges from the first price on, which holds only if the
    // normal close reset the ladder.
    for (int round = 0; round < 2; ++round) {
      Open(c.rarity);
      for (int price : c.charges) {
        // Waits for the popup as well as the offer, because each purchase leads to another opening
        // with its own show.
        ASSERT_TRUE(game.RunUntil([this] { return PopupUp() && OfferShown(); }, 600));
        EXPECT_EQ(ui.Text(Chest("OpenAnother/Prices/Price")), std::to_string(price));
        EXPECT_EQ(ui.Text(Chest("OpenAnother/Prices/OldPrice")),
                  std::to_string(Variables::instance().GetChest(c.rarity)->gemValue));
        // Read just before the press, so gems credited by earlier chests do not enter the
        // difference.
        int gems = PDM::GetGems();
        ASSERT_TRUE(ui.Press(Chest("OpenAnother")));
        EXPECT_EQ(gems - PDM::GetGems(), price);
        // The saved queue holds the rarity as a number in text form, here a single entry for the
        // one chest that is paid but not yet opened.
        EXPECT_EQ(TankPrefs::GetString("chestQueue"), std::to_string(static_cast<int>(c.rarity)))
            << "paid and owed, saved together";
      }
      ASSERT_TRUE(game.RunUntil([this] { return PopupUp() && OfferShown(); }, 600));
      TapToTheEnd();  // a normal close: the next chest starts at the first price again
      game.RunFrames(2);
    }
  }
}

TEST_F(ChestPopupTest, ShortOfGemsForAnotherChestOpensTheShopAtGemsWithoutItsChestAndOfferSections) {
  PDM::TakeCurrency(CurrencyType::Gems, PDM::GetGems());
  Open(Rarity::Common);
  ASSERT_TRUE(game.RunUntil([this] { return OfferShown(); }, 600));
  ASSERT_TRUE(ui.Press(Chest("OpenAnother")));
  OutOfCurrencyPopup* out = OutOfCurrencyPopup::instance.Get();
  ASSERT_TRUE(out && out->isActiveAndEnabled());
  EXPECT_TRUE(PopupUp()) << "the chest popup stays as it was";
  // Called on the popup directly, since the shortage popup lies above it and would take a press
  // sent through the screen.
  Popup()->Tap();  // a release that reached the chest popup below
  EXPECT_TRUE(PopupUp()) << "taps wait while the shortage is shown";
  ASSERT_TRUE(ui.Press("Menu/MenuCanvas/Container/OutOfCurrencyPopup/Panel/Ok"));
  EXPECT_TRUE(ShopMenu::instance && ShopMenu::instance->isActiveAndEnabled());
  EXPECT_EQ(ShopMenu::lastScrolledSection, ShopMenu::Section::Gems);
  EXPECT_TRUE(ShopMenu::IsSectionHidden(ShopMenu::Section::Chests));
  EXPECT_TRUE(ShopMenu::IsSectionHidden(ShopMenu::Section::DailyOffers));
  MenuController::HideMenu<ShopMenu>();
  EXPECT_FALSE(ShopMenu::IsSectionHidden(ShopMenu::Section::Chests)) << "back when the shop closes";
  // The flag from the refused press must be cleared when the shop closes, and the popup must then
  // take taps again, as TapToTheEnd needs.
  EXPECT_FALSE(Popup()->openAnotherPressed) << "back on top: the press is forgotten";
  TapToTheEnd();
}

TEST_F(ChestPopupTest, TheContentsAreCreditedAndSavedBeforeTheShowSoAKillKeepsThem) {
  int coins = PDM::GetCoins(), gems = PDM::GetGems();
  Open(Rarity::Rare);
  game.RunSeconds(0.3);
  ASSERT_FALSE(Popup()->chestExploded) << "still rocking";
  // Copied now, because the restart below ends the game that owns this popup.
  const ChestRewards rolled = Popup()->currentChestRewards;
  EXPECT_EQ(PDM::GetCoins(), coins + rolled.coins);
  // The files as they are now are what a killed process leaves behind.
  testing_support::TempDir snapshot;
  namespace fs = std::filesystem;
  // Taken while the show still runs and before Restart, so nothing written by an orderly shutdown
  // can get into the snapshot.
  fs::copy(game.dataDir(), snapshot.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  game.Restart();
  // Puts the snapshot back over whatever the restart left in the data directory. This has to
  // happen before StartGame, which loads the profile from there.
  fs::copy(snapshot.path(), game.dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  ASSERT_TRUE(app::StartGame(game.engine()));
  ASSERT_TRUE(game.RunUntil(testing_support::StartedUp, 600));
  EXPECT_EQ(PDM::GetCoins(), coins + rolled.coins);
  EXPECT_EQ(PDM::GetGems(), gems + rolled.gems);
  for (const Card& card : rolled.cards)
    if (card.type == CardType::TankCard) {
      // At least, not exactly: the profile may have held cards of this tank before the chest.
      EXPECT_GE(PDM::GetTankCardCount(*Variables::instance().GetTank(card.id)), card.count);
    }
}

}  // namespace
