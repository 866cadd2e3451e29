// The garage on the started game: the unlock price with its gem offer, the upgrade
// controls over the tank's state, browsing onto a locked tank, the level-up video with its
// timer and its booked uses, the arena level of each opening, paint skins previewed and
// bought, and the showcase (drag selection, demo fire by weapon, the glow of one tank, the
// unlock bolt and reveal) on real tank bodies with no battle running.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "core/catalogue/variables.h"
#include "core/helpers/date_time.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "menus/garage/garage_menu.h"
#include "services/analytics/tank_analytics.h"
#include "menus/garage/garage_rules.h"
#include "menus/widgets/field_holders.h"
#include "rewards/reveal/new_card_popup.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "tests/menus/garage_test_support.h"
#include "tests/support/logged_errors.h"
#include "vehicles/projectiles/bullet_container.h"
#include "vehicles/tank_container.h"

namespace {

using PDM = PlayerDataManager;
const std::string kGarage = "Menu/MenuCanvas/Container/GarageMenu/";

// ---- Rules without a screen ----

TEST(GarageRules, UpgradeControlsOverTheTanksState) {
  struct Case {
    const char* what;
    // The rows give these in order: locked, able to level up, coins enough, video uses left, at
    // the top level.
    garage_rules::UpgradeState s;
    garage_rules::UpgradeView v;  // button, interactable, video, hint, level-up text, unlock
  };
  // Locked wins over the other flags: both locked rows show only the unlock control, whatever the
  // coins. Of the unlocked rows, one alone enables the button (able to level, coins enough), one
  // alone offers the video (able to level, coins short, uses left), and one alone shows the hint
  // (cards short).
  const Case cases[] = {
      {"locked", {true, false, false, true, false}, {false, false, false, false, false, true}},
      {"locked with coins", {true, false, true, true, false}, {false, false, false, false, false, true}},
      {"cards short", {false, false, true, true, false}, {true, false, false, true, true, false}},
      {"can level, coins short, uses left", {false, true, false, true, false}, {true, false, true, false, true, false}},
      {"can level, coins short, no uses", {false, true, false, false, false}, {true, false, false, false, true, false}},
      {"can level, coins enough", {false, true, true, true, false}, {true, true, false, false, true, false}},
      {"at the top level", {false, false, true, true, true}, {true, false, false, false, true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(garage_rules::Upgrade(c.s), c.v) << c.what;
}

TEST(GarageRules, WaitsReadMinutesAndSecondsAndHoursFromAnHourOn) {
  struct Case {
    double seconds;
    const char* shown;
  };
  // 3899 seconds are 3600 + 4 x 60 + 59, hence 1:04:59. Minutes keep two digits, hours do not.
  // 59.4 is cut down to whole seconds, and a wait of zero or less gives an empty text instead of a
  // negative time.
  for (Case c : {Case{1799, "29:59"}, Case{3899, "1:04:59"}, Case{3600, "1:00:00"}, Case{59.4, "00:59"},
                 Case{0, ""}, Case{-5, ""}})
    EXPECT_EQ(garage_rules::WaitText(TimeSpan::FromSeconds(c.seconds)), c.shown) << c.seconds;
}

TEST(GarageRules, DragSelectionMovesOnATenthOfAStepInTheDragsDirection) {
  // Ten tanks have nine gaps between them, so neighbours lie 1/9 apart on a scroll range of 0 to
  // 1.
  const float m = 1.0f / 9;  // ten tanks
  struct Case {
    float x;  // position counted in tanks
    float velocity;
    int chosen;
  };
  // The rows agree with rounding down after adding 0.1 when the velocity is zero or positive: 3.85
  // gives 3.95 and stays at 3, while 3.95 gives 4.05 and becomes 4. With a negative velocity a
  // tenth past a tank is enough to reach the next: 3.05 stays at 3, 3.15 goes to 4.
  const Case cases[] = {
      {3.0f, 0, 3},     {3.5f, 0, 3},      {3.85f, 0, 3},   {3.95f, 0, 4},  // held still or toward the first tank
      {2.95f, 5, 3},    {3.05f, -5, 3},    {3.15f, -5, 4},  {2.85f, 5, 2},  // dragging toward the last (negative)
      {0.0f, 5, 0},     {9.0f, -5, 9},     {-0.3f, 5, 0},   {9.4f, -5, 9},  // clamped at both ends
  };
  for (const Case& c : cases)
    EXPECT_EQ(garage_rules::DragSelection(c.x * m, m, c.velocity), c.chosen) << c.x << " at " << c.velocity;
  EXPECT_EQ(garage_rules::DragSelection(0.5f, 0, 0), 0) << "no step, no division";
}

TEST(GarageRules, BoosterPopupShiftsByAspect) {
  struct Case {
    float aspect, x;
  };
  // The expected shifts follow 112 units per unit of aspect above 1.5, held between 0 and 56. For
  // 1.75 that is 0.25 x 112 = 28, and for 16:9 it is 0.278 x 112 = 31.1, given as the whole number
  // 31.
  for (Case c : {Case{4.0f / 3, 0}, Case{1.5f, 0}, Case{1.75f, 28}, Case{16.0f / 9, 31}, Case{2, 56}, Case{2.4f, 56}})
    EXPECT_EQ(garage_rules::BoosterPopupX(c.aspect), c.x) << c.aspect;
}

TEST(GarageRules, EveryZeroMaximumGivesARatioOfZero) {
  // In floating point 5/0 would be infinity and 0/0 not a number, and either would spread into the
  // stat bars, so both must come back as plain zero.
  EXPECT_EQ(garage_rules::Ratio(5, 0), 0);
  EXPECT_EQ(garage_rules::Ratio(0, 0), 0);
  EXPECT_FLOAT_EQ(garage_rules::Ratio(1, 4), 0.25f);
  Tank tank;
  tank.type = PlayerTankType::Atlas;
  // The second set is value-initialised, so its numbers are zero. Passed as the maxima, it makes
  // the bars below meet the zero divisor through StatTargets, not just through Ratio.
  TankProgression::Stats t{10, 1, 50, 3, 4, 0, 7}, none{};
  GarageMenu::StatValues v = GarageMenu::StatTargets(tank, t, none, true);
  EXPECT_EQ(v.armor, 0);
  EXPECT_EQ(v.gun, 0);
  EXPECT_EQ(v.engine, 0) << "no infinite engine bar, even times 200";
}

TEST(GarageRules, ArenaLevelNeverTheLastAndZeroWithOneLevel) {
  testing_support::TestGame game;
  EXPECT_EQ(garage_rules::DrawArenaLevel(1), 0) << "the range 0..-1 would be empty";
  EXPECT_EQ(garage_rules::DrawArenaLevel(0), 0);
  std::set<int> seen;
  // With even draws among four values, missing one of them in 400 tries is practically impossible.
  // The set can therefore be compared exactly, which catches both a forbidden 4 and a value that
  // is never drawn.
  for (int i = 0; i < 400; ++i) seen.insert(garage_rules::DrawArenaLevel(5));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3})) << "five levels draw 0 to 3";
}

TEST(GarageRules, UnlockPriceRoundsHalfToEvenAndAGemOfferReplacesIt) {
  testing_support::TestGame game;
  // The test edits a copy of the catalogue, so the original object stays unchanged. Holding the
  // pointer here also keeps the tank reference and the row pointer below valid after other copies
  // are installed in the loop.
  auto patched = std::make_shared<Variables>(Variables::instance());
  patched->dollarGemValue = 4;
  patched->premiumOfferMultiplier = 1.25f;  // gem value x 5
  Variables::SetInstance(patched);
  const Tank& tank = Variables::instance().tanks.at(1);
  // The lambda is called on the spot and yields the progression row of this tank's rarity, or null
  // if there is none. The cast gives both returns the same type, which the deduced return type
  // requires.
  auto row = [&] {
    for (auto& r : patched->tankRarityProgression)
      if (r.rarity == tank.rarity) return &r;
    return static_cast<TankRarityProgression*>(nullptr);
  }();
  ASSERT_NE(row, nullptr);
  auto offer = [&](CurrencyType currency, int discount, const std::string& id) {
    ShopItem item;
    item.type = ShopItemType::TankCard;
    item.currency = currency;
    item.discount = discount;
    item.id = id;
    // The price of 7 differs from the computed prices 2, 8 and 12, so a result of 7 can only have
    // come from the offer.
    item.price = 7;
    return item;
  };
  struct Case {
    const char* what;
    float cardGemValue;
    std::vector<ShopItem> offers;
    int price;
  };
  // The card value is multiplied by 4 x 1.25 = 5: 0.5 gives 2.5, 1.5 gives 7.5 and 2.5 gives 12.5.
  // These halves are exact in binary, so they test the rounding rule itself. An offer counts only
  // if it is in gems, has a discount above 0 and names this tank; each of the last three rows
  // breaks one of those conditions.
  const Case cases[] = {
      {"2.5 to 2", 0.5f, {}, 2},
      {"7.5 to 8", 1.5f, {}, 8},
      {"12.5 to 12", 2.5f, {}, 12},
      {"a gem offer with a discount", 0.5f, {offer(CurrencyType::Gems, 20, tank.id)}, 7},
      {"a coin offer", 0.5f, {offer(CurrencyType::Coins, 20, tank.id)}, 2},
      {"a gem offer of discount 0", 0.5f, {offer(CurrencyType::Gems, 0, tank.id)}, 2},
      {"another tank's offer", 0.5f, {offer(CurrencyType::Gems, 20, "tank9")}, 2},
  };
  for (const Case& c : cases) {
    row->cardGemValue = c.cardGemValue;
    // A fresh copy is installed for each case, so the changed card value is part of the catalogue
    // that UnlockPrice reads.
    Variables::SetInstance(std::make_shared<Variables>(*patched));
    EXPECT_EQ(garage_rules::UnlockPrice(Variables::instance().tanks.at(1), c.offers), c.price) << c.what;
  }
}

// ---- The garage screen ----

class Garage : public garage_test::StartedGame {
 protected:
  // Tests keep the returned reference across Close and a second Open, which relies on hiding the
  // menu leaving the object alive.
  GarageMenu& Open() {
    MenuController::ShowMenu<GarageMenu>();
    game->RunFrames(3);
    return *GarageMenu::instance.Get();
  }
  void Close() {
    MenuController::HideMenu<GarageMenu>();
    game->RunFrames(2);
  }
  // The position is the same index that SetTank and ShowcaseTank take, so a test can use one
  // number for the catalogue entry and the body on screen.
  static const Tank& TankAt(int position) { return *Variables::instance().GetTank(position); }
  static bool Up(MenuScreen* s) { return s && s->gameObject().activeInHierarchy(); }
  bool Shown(const std::string& path) const { return ui->IsActive(kGarage + path); }
  // The projectiles alive now.
  static std::set<std::pair<uint32_t, uint32_t>> Shells() {
    std::set<std::pair<uint32_t, uint32_t>> out;
    // A projectile is identified by index and generation together. If an index is used again for a
    // later object, the new generation still makes it a different shell, so tests can count shots
    // over many frames.
    for (BulletContainer* b : engine::GameObject::FindObjectsOfType<BulletContainer>()) out.insert({b->gameObject().id().index, b->gameObject().id().generation});
    return out;
  }
};

TEST_F(Garage, UnlockChargesTheOfferThenKeepsOneCardAndRevealsTheBoughtTankAfterTheCarouselMoved) {
  GarageMenu& garage = Open();
  const Tank& joker = TankAt(1);
  ASSERT_TRUE(PDM::IsTankLocked(joker));
  ShopItem offer;
  offer.type = ShopItemType::TankCard;
  offer.currency = CurrencyType::Gems;
  offer.discount = 30;
  offer.price = 6;
  // The offer holds five cards, yet the purchase must leave exactly one, so the two numbers have
  // to differ for the check to mean something.
  offer.count = 5;
  offer.id = joker.id;
  PDM::SetDailyOffers({offer});
  PDM::SetDailyOfferTime();
  // The garage was already open when the offer was set. Closing and reopening it lets the screen
  // start again with the offer in place.
  Close();
  PDM::AddGems(20);
  Open();
  garage.SetTank(1);
  game->RunFrames(2);
  EXPECT_EQ(ui->Text(kGarage + "Panel/UnlockButton/Price"), "6") << "the offer's price shows";
  EXPECT_FALSE(Shown("PlayButton"));
  ASSERT_TRUE(ui->Press(kGarage + "Panel/UnlockButton"));
  EXPECT_EQ(PDM::GetGems(), 14);
  EXPECT_EQ(PDM::GetTankCardCount(joker), 1) << "exactly one card";
  // The list must be known to have an entry before its first element is read on the next line.
  ASSERT_FALSE(PDM::GetActiveDailyOffers().empty());
  EXPECT_TRUE(PDM::GetActiveDailyOffers()[0].bought) << "the offer is marked bought";
  garage.NextTank();  // the player moves on before the reveal
  game->RunFrames(2);
  ASSERT_EQ(garage.tankIndex, 2);
  // The reveal comes after a delay. Moving to tank 2 in the meantime proves that the garage
  // remembers which tank was bought instead of revealing the one now selected.
  game->RunSeconds(0.9);
  EXPECT_EQ(garage.tankIndex, 1) << "the garage jumps back to the bought tank";
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<NewCardPopup>());
}

TEST_F(Garage, TooFewGemsOpenTheOutOfCurrencyPopupAndTakeNothing) {
  GarageMenu& garage = Open();
  garage.SetTank(1);
  game->RunFrames(2);
  // The balance is read instead of assumed. The test needs only that it lies below the unlock
  // price.
  int gems = PDM::GetGems();
  ASSERT_TRUE(ui->Press(kGarage + "Panel/UnlockButton"));
  EXPECT_EQ(OutOfCurrencyPopup::currency, CurrencyType::Gems);
  EXPECT_TRUE(Up(MenuController::GetMenu<OutOfCurrencyPopup>()));
  EXPECT_EQ(PDM::GetGems(), gems);
  EXPECT_TRUE(PDM::IsTankLocked(TankAt(1)));
}

TEST_F(Garage, BrowsingOntoALockedTankHidesPlayAndKeepsTheStoredSelection) {
  GarageMenu& garage = Open();
  ASSERT_EQ(PDM::GetSelectedTank(), 0);
  EXPECT_TRUE(Shown("PlayButton"));
  ASSERT_TRUE(ui->Press(kGarage + "Next"));
  EXPECT_EQ(garage.tankIndex, 1);
  EXPECT_FALSE(Shown("PlayButton"));
  EXPECT_TRUE(Shown("Showcase/Locked"));
  EXPECT_TRUE(Shown("Panel/UnlockButton"));
  EXPECT_FALSE(Shown("BoosterButton")) << "no booster button without a card";
  EXPECT_EQ(PDM::GetSelectedTank(), 0) << "a locked tank is not stored";
  Close();
  // The reopened garage starts from the stored selection, which is still 0, and not from the
  // locked tank last looked at. At position 0 there is no previous tank, so Prev is hidden.
  Open();
  EXPECT_EQ(garage.tankIndex, 0) << "the next opening shows the unlocked tank";
  EXPECT_FALSE(Shown("Prev"));
  EXPECT_TRUE(Shown("Next"));
}

TEST_F(Garage, CoinLevelUpKeepsTheCardsAndShortCoinsOfferTheVideo) {
  GarageMenu& garage = Open();
  const Tank& cobra = TankAt(0);
  PDM::SetTankCardCount(cobra, PDM::GetCardsNeededForLevelUpCumulative(cobra));
  // The price is read before the level-up, because afterwards the same call would be answering for
  // the next level.
  int price = PDM::GetCoinsNeededForLevelUp(cobra);
  game->RunFrames(2);
  EXPECT_TRUE(Shown("Panel/VideoGroup")) << "cards enough, coins short, uses left";
  EXPECT_FALSE(garage.upgradeButton->interactable);
  PDM::AddCoins(price);
  game->RunFrames(2);
  EXPECT_FALSE(Shown("Panel/VideoGroup")) << "coins enough";
  int cards = PDM::GetTankCardCount(cobra);
  ASSERT_TRUE(ui->Press(kGarage + "Panel/UpgradeButton"));
  EXPECT_EQ(PDM::GetTankUpgradeLevel(cobra), 1);
  // A balance of exactly zero shows that the level-up took the price and nothing else, given a
  // start without coins.
  EXPECT_EQ(PDM::GetCoins(), 0);
  EXPECT_EQ(PDM::GetTankCardCount(cobra), cards) << "the cards stay";
  EXPECT_TRUE(garage.tankFlashRoutine.IsRunning());
}

TEST_F(Garage, TheVideoLevelUpBooksAUseOnlyForALevelRaised) {
  GarageMenu& garage = Open();
  const Tank& cobra = TankAt(0);
  PelmarAdManager* ads = PelmarAdManager::Instance();
  struct Case {
    const char* what;
    bool cardsEnough;
    const char* result;
    int level, usesSpent;
  };
  const Case cases[] = {
      {"watched", true, "1", 1, 1},
      {"left early", true, "0", 0, 0},
      {"cards short by the time it ends", false, "1", 0, 0},
  };
  for (const Case& c : cases) {
    // The first case raises the level, so level, cards and uses are set again for each case and no
    // case depends on the one before.
    PDM::SetTankUpgradeLevel(cobra, 0);
    PDM::SetTankCardCount(cobra, PDM::GetCardsNeededForLevelUpCumulative(cobra));
    ads->ResetUpgradeTankVideoCount();
    int uses = ads->GetUpgradeTankVideoCountLeft();
    game->RunFrames(2);
    ASSERT_TRUE(ui->Press(kGarage + "Panel/VideoGroup/Video")) << c.what;
    // The cards are taken away after the press, since the video would not be offered without them.
    // Only a second check when the video ends can then refuse the level, and no use may be booked.
    if (!c.cardsEnough) PDM::SetTankCardCount(cobra, 1);
    host->AnswerLastVideo(c.result);
    game->RunFrames(2);
    EXPECT_EQ(PDM::GetTankUpgradeLevel(cobra), c.level) << c.what;
    // The uses left go down when one is booked, so before minus after gives the number spent.
    EXPECT_EQ(uses - ads->GetUpgradeTankVideoCountLeft(), c.usesSpent) << c.what;
  }
  (void)garage;
}

TEST_F(Garage, TheVideoTimerReadsTheWaitOneSecondAfterAUse) {
  Open();
  PelmarAdManager* ads = PelmarAdManager::Instance();
  const Tank& cobra = TankAt(0);
  PDM::SetTankCardCount(cobra, PDM::GetCardsNeededForLevelUpCumulative(cobra));
  struct Case {
    int wait;
    const char* shown;
  };
  // One second after the use, 1800 seconds have become 1799, shown as 29:59, and 3900 have become
  // 3899, shown as 1:04:59. The second case crosses the change to the hour format.
  for (Case c : {Case{1800, "29:59"}, Case{3900, "1:04:59"}}) {
    ads->ResetUpgradeTankVideoCount();
    ads->upgrade_tank_video_inter_time = c.wait;
    ads->OpenUpgradeTankVideo();
    game->RunSeconds(1.0);
    EXPECT_EQ(ui->Text(kGarage + "Panel/VideoGroup/Timer"), c.shown) << c.wait;
    EXPECT_TRUE(Shown("Panel/VideoGroup/Video")) << "the wait does not disable the button";
  }
}

TEST_F(Garage, EveryOpeningDrawsAnArenaLevelBelowTheLast) {
  std::set<int> seen;
  for (int i = 0; i < 40; ++i) {
    Open();
    seen.insert(PDM::SelectedArenaLevel);
    Close();
  }
  int levels = static_cast<int>(Variables::instance().levels.size());
  ASSERT_EQ(levels, 5);
  for (int level : seen) EXPECT_LT(level, levels - 1);
  // Forty even draws from four levels practically never stay within two values, so more than two
  // shows that the level is drawn anew rather than once.
  EXPECT_GT(seen.size(), 2u);
}

TEST_F(Garage, ALockedSkinIsPreviewedFirstBoughtSecondAndPlayPutsTheStoredSkinBack) {
  GarageMenu& garage = Open();
  const Tank& cobra = TankAt(0);
  ASSERT_TRUE(PDM::SkinLocked(cobra, 1));
  TankContainer* shown = garage.ShowcaseTank(0);
  ASSERT_NE(shown, nullptr);
  ASSERT_FALSE(shown->chassisTopSprite.empty());
  // Reads the name of the sprite on the showcase body itself, so the checks see what is drawn and
  // not what is stored. A missing renderer or sprite gives an empty name, which fails the
  // comparison instead of crashing.
  auto wearing = [&] {
    auto* r = shown->chassisTopSprite.front().Get();
    return r && r->sprite() ? r->sprite()->name : std::string();
  };
  // Too few coins: the popup opens, the preview stays.
  ASSERT_TRUE(ui->Press(kGarage + "Panel/Paint1"));
  EXPECT_TRUE(Shown("Panel/Paint1/Lock")) << "previewed";
  EXPECT_EQ(wearing(), cobra.tankSkins[1].chassisTop);
  EXPECT_EQ(PDM::GetSelectedSkin(cobra), 0);
  // The counter is static and may already be above zero, so only its increase is checked.
  int shownBefore = OutOfCurrencyPopup::timesShown;
  ASSERT_TRUE(ui->Press(kGarage + "Panel/Paint1"));
  EXPECT_EQ(OutOfCurrencyPopup::timesShown, shownBefore + 1);
  EXPECT_TRUE(PDM::SkinLocked(cobra, 1));
  EXPECT_EQ(wearing(), cobra.tankSkins[1].chassisTop) << "the preview stays";
  MenuController::HideMenu<OutOfCurrencyPopup>();
  game->RunFrames(2);
  // With the coins the second tap buys it.
  PDM::AddCoins(cobra.tankSkins[1].price);
  // The skin is still being previewed after the refused purchase, so this single tap already
  // counts as the second one and buys it.
  ASSERT_TRUE(ui->Press(kGarage + "Panel/Paint1"));
  EXPECT_FALSE(PDM::SkinLocked(cobra, 1));
  EXPECT_EQ(PDM::GetSelectedSkin(cobra), 1);
  EXPECT_EQ(PDM::GetCoins(), 0);
  EXPECT_TRUE(Shown("Panel/Paint1/Ok"));
  // Preview the locked third skin, then Play: the stored skin goes back on.
  ASSERT_TRUE(ui->Press(kGarage + "Panel/Paint2"));
  EXPECT_EQ(wearing(), cobra.tankSkins[2].chassisTop);
  garage.Play();
  EXPECT_EQ(wearing(), cobra.tankSkins[1].chassisTop);
}

TEST_F(Garage, QuickStepsFireNothingUntilTheLastTankStaysThreeQuartersOfASecond) {
  GarageMenu& garage = Open();
  game->RunSeconds(1.5);  // the first tank's demo shot is over
  game->RunSeconds(1.5);
  std::set<std::pair<uint32_t, uint32_t>> before = Shells();
  // Each stay of 0.2 s is shorter than the 0.75 s the demo needs, so the wait must start over with
  // each step. If it ran on, the three stays and the pause below would fire too early or on the
  // wrong tank.
  for (int i = 0; i < 3; ++i) {
    garage.NextTank();
    game->RunSeconds(0.2);
  }
  ASSERT_EQ(garage.tankIndex, 3);
  TankContainer* phoenix = garage.ShowcaseTank(3);
  EXPECT_FALSE(phoenix->WantingToShoot);
  for (int i : {1, 2}) EXPECT_FALSE(garage.ShowcaseTank(i)->WantingToShoot) << i;
  // Together with the 0.2 s of the last step this makes 0.9 s on tank 3, past the 0.75 s wait.
  game->RunSeconds(0.7);
  EXPECT_TRUE(phoenix->WantingToShoot) << "the flamer fires once the selection stayed";
  (void)before;
}

TEST_F(Garage, EachWeaponFiresItsDemoOnce) {
  GarageMenu& garage = Open();
  struct Case {
    int position;
    BulletType weapon;
    float heldUntil;  // seconds after the demo starts that the trigger is still held
    float releasedBy;
  };
  // For the flame the demo starts 0.75 s after the selection. The first trigger check falls at 0.8
  // + 0.55 = 1.35 s, which is 0.6 s into the demo, and the second 0.4 s later, 1.0 s into it and
  // so past the 0.9 s release.
  const Case cases[] = {
      {3, BulletType::Flame, 0.6f, 0.9f},
      {6, BulletType::Lightning, 1.8f, 2.2f},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(TankAt(c.position).bullet.type, c.weapon);
    garage.SetTank(c.position);
    game->RunSeconds(0.8);  // the demo starts
    TankContainer* tank = garage.ShowcaseTank(c.position);
    EXPECT_TRUE(garage.garageShootRoutine.IsRunning()) << c.position;
    game->RunSeconds(c.heldUntil - 0.05);
    EXPECT_TRUE(tank->WantingToShoot) << c.position;
    game->RunSeconds(c.releasedBy - c.heldUntil + 0.1);
    EXPECT_FALSE(tank->WantingToShoot) << c.position;
  }
  // A cannon fires one shell and nothing more while it stays selected.
  garage.SetTank(5);
  ASSERT_EQ(TankAt(5).bullet.type, BulletType::Cannon);
  std::set<std::pair<uint32_t, uint32_t>> seen;
  // The shells are collected on every frame because one may be gone before the loop ends. The set
  // keeps each only once, so its size is the number of shots fired.
  for (int frame = 0; frame < 60 * 4; ++frame) {
    game->RunFrames(1);
    for (auto id : Shells()) seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1u) << "one shell";
  // A battery: three shots 0.145 s apart.
  garage.SetTank(9);
  ASSERT_EQ(TankAt(9).bullet.type, BulletType::Battery);
  seen.clear();
  // Three shots need 0.75 s of waiting plus 2 x 0.145 s, about 1.04 s, which fits well within
  // these 120 frames.
  for (int frame = 0; frame < 60 * 2; ++frame) {
    game->RunFrames(1);
    for (auto id : Shells()) seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 3u) << "three shots";
}

TEST_F(Garage, TheGlowIsTheFlashedTanksOwn) {
  GarageMenu& garage = Open();
  TankContainer* a = garage.ShowcaseTank(0);
  TankContainer* b = garage.ShowcaseTank(5);  // Cobra and Barracuda share their drawing
  garage.tankFlashRoutine = garage.StartRoutine(garage.TankFlash(engine::Handle<TankContainer>(a)));
  game->RunSeconds(0.5);
  // The tank's own renderer is preferred, then the first chassis sprite. A tank with neither gives
  // -1, so the checks for a glow of 0 cannot pass just because nothing was found.
  auto glow = [](TankContainer* t) {
    auto* r = t->GetComponent<engine::SpriteRenderer>();
    if (!r && !t->chassisTopSprite.empty()) r = t->chassisTopSprite.front().Get();
    return r ? r->sharedMaterial()->GetFloat(engine::Material::kFlashAmount) : -1.0f;
  };
  EXPECT_GT(glow(a), 0.3f);
  // Tanks with the same drawing could easily end up sharing one material, and then a flash on the
  // first would light the second as well.
  EXPECT_EQ(glow(b), 0) << "the other tank stays dark";
  game->RunSeconds(1.2);
  EXPECT_EQ(glow(a), 0) << "the flash ends dark";
}

// The level named by Play's analytics: the arena level drawn at the opening for the
// arena-type modes, the selected level for the adventure.
class GaragePlay : public Garage, public testing::WithParamInterface<GameMode> {};

TEST_P(GaragePlay, ReportsTheLevelThatWillBePlayed) {
  const Variables& vars = Variables::instance();
  GameMode mode = GetParam();
  PDM::SelectedGameMode = mode;
  PDM::SetSelectedLevel(2, GameMode::Adventure);
  GarageMenu& garage = Open();
  bool arena = mode != GameMode::Adventure && mode != GameMode::Classic;
  // The arena level is read after Open, because each opening draws a new one and an earlier value
  // could be stale.
  int level = arena ? PDM::SelectedArenaLevel : PDM::GetSelectedLevel(mode);
  if (!arena) { EXPECT_EQ(level, 2); }
  // Events recorded while the garage was opening are dropped, so the Play event found below comes
  // from this press.
  TankAnalytics::recorded.clear();
  garage.Play();
  auto play = std::find_if(TankAnalytics::recorded.begin(), TankAnalytics::recorded.end(),
                           [](const auto& e) { return e.name == "Play"; });
  ASSERT_NE(play, TankAnalytics::recorded.end());
  EXPECT_EQ(play->Get("Level"), vars.levels.at(static_cast<size_t>(level)).name);
  EXPECT_EQ(play->Get("SelectedTank"), "Cobra");
}

// Adventure covers the selected level, while Arena and BossRush cover the level drawn at the
// opening.
INSTANTIATE_TEST_SUITE_P(Modes, GaragePlay, testing::Values(GameMode::Adventure, GameMode::Arena, GameMode::BossRush));

// A catalogue with a single tank in garage order: the showcase refuses it with its file.
TEST(GarageShowcase, OneTankIsRefusedWithItsPath) {
  testing_support::TestGame game;
  ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
  auto patched = std::make_shared<Variables>(Variables::instance());
  patched->tankOrder = {0};
  Variables::SetInstance(patched);
  // The error is announced before the menu opens, since opening it is what logs the error.
  testing_support::ExpectLoggedError("variables.json tankOrder");
  MenuController::ShowMenu<GarageMenu>();
  game.RunFrames(5);
  GarageMenu* garage = GarageMenu::instance.Get();
  ASSERT_NE(garage, nullptr);
  // The refusal is complete: the showcase holds no tank at all, not even the single one in the
  // order, and the index stays at 0.
  EXPECT_EQ(garage->ShowcaseCount(), 0);
  EXPECT_EQ(garage->tankIndex, 0);
}

}  // namespace
