// The card tile: what it shows for tank cards, booster cards, coins and gems, the count
// roll card by card in real time, the three progress states and the doubled half.
#include <string>
#include <vector>

#include "core/player/player_data_manager.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/render/sprites.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "tests/rewards/reward_test_support.h"

namespace {

using namespace reward_test;
using PDM = PlayerDataManager;

// Drives one CardElement loaded under the main menu and reads back its texts, sprites and active
// containers. The helpers build a ShopItem and put a tank's level and card total into the profile.
// The profile must be set before SetValues, because the tile works out its count from what the
// profile holds less what the item brings. Where a roll is started, running frames moves it on, so
// those tests sample the tile between frames.
class CardTile : public RewardTest {
 protected:
  void SetUp() override {
    RewardTest::SetUp();
    engine::GameObject* main = ui.Find(kMainMenu);
    ASSERT_NE(main, nullptr);
    engine::GameObject* made = engine::UiScreens::Load("card_tile", &main->transform());
    ASSERT_NE(made, nullptr);
    tile = made->GetComponent<CardElement>();
    ASSERT_NE(tile, nullptr);
  }
  static ShopItem Item(ShopItemType type, const std::string& id, int count, Rarity rarity = Rarity::Common) {
    ShopItem item;
    item.type = type;
    item.id = id;
    item.count = count;
    item.rarity = rarity;
    return item;
  }
  static bool On(const engine::Handle<engine::GameObject>& o) { return o && o->activeSelf(); }
  std::string Sprite() const { return tile->image->sprite() ? tile->image->sprite()->name : ""; }
  // True needs all three marks on at once, so a false result means at least one is off, not that
  // all of them are.
  bool NewMarks() const { return On(tile->newTextContainer) && On(tile->newIconContainer) && On(tile->newBorderContainer); }
  // A common tank at level 4, whose step to level 5 is 10 cards (20 to 30 in all).
  const Tank& CommonTankAtLevel4(int owned) {
    const Tank& cobra = *Variables::instance().GetTank("tank0");
    PDM::SetTankUpgradeLevel(cobra, 4);
    PDM::SetTankCardCount(cobra, owned);
    return cobra;
  }
  CardElement* tile = nullptr;
};

TEST_F(CardTile, ARollOfThreeCardsFromEightOfTenTicksTwiceBlueThenTurnsGreenInFourStepsOfRealTime) {
  // 31 owned less the 3 in the item is 28. Level 4 starts at 20 and ends at 30, so the roll starts
  // at 28 - 20 = 8 of 10 and ends at 11 of 10.
  CommonTankAtLevel4(20 + 8 + 3);  // the three are in the profile already
  engine::Time::SetTimeScale(0);   // a paused game still rolls
  size_t ticksBefore = Played("progressBarTick").size();
  tile->SetValues(Item(ShopItemType::TankCard, "tank0", 3), true, true, false);

  struct Step { std::string text; bool blue; double at; };
  std::vector<Step> steps;
  double start = engine::Time::unscaledTime();
  // The steps.empty() part records one sample even if no roll runs, and 60 frames bound the loop.
  // Later texts are seen only while IsRolling() holds, so the final count must be on screen before
  // the roll reports its end.
  for (int frame = 0; frame < 60 && (tile->IsRolling() || steps.empty()); ++frame) {
    bool blue = tile->countBlueContainer->activeSelf();
    std::string text = blue ? tile->countBlueText->text() : tile->countGreenText->text();
    // A step is stored only when the text changes, so its time is the moment that count was first
    // seen.
    if (steps.empty() || steps.back().text != text) steps.push_back({text, blue, engine::Time::unscaledTime() - start});
    // Inequality of the two flags means exactly one container is active: both on or both off
    // fails.
    EXPECT_NE(blue, tile->countGreenContainer->activeSelf()) << "one state at a time";
    game.RunFrames(1);
  }
  // Restored before the ASSERT below, which would leave the test early and keep the clock stopped.
  engine::Time::SetTimeScale(1);
  // Only text and blue are compared with this table. Its times are not used; the time of the last
  // step is checked separately.
  const Step expected[] = {{"8/10", true, 0}, {"9/10", true, 0}, {"10/10", false, 0}, {"11/10", false, 0}};
  ASSERT_EQ(steps.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(steps[i].text, expected[i].text) << i;
    EXPECT_EQ(steps[i].blue, expected[i].blue) << i;
  }
  EXPECT_NEAR(steps[3].at, 0.4, 0.05) << "the roll lasts about 0.4 s whatever the amount";
  EXPECT_EQ(Played("progressBarTick").size() - ticksBefore, 2u) << "the blue steps tick";
  EXPECT_FALSE(tile->countRedContainer->activeSelf());
}

TEST_F(CardTile, TheTopLevelShowsRedAndNeverGreenEvenWhileCardsRollIn) {
  const Tank& cobra = *Variables::instance().GetTank("tank0");
  PDM::SetTankUpgradeLevel(cobra, Variables::instance().tankLevelMinMax.max);
  PDM::SetTankCardCount(cobra, Variables::instance().GetMaxTankCardCount(cobra));
  tile->SetValues(Item(ShopItemType::TankCard, "tank0", 4), true, true, false);
  ASSERT_TRUE(tile->IsRolling());
  // Every frame is checked, so a blue or green state that flashes for a single frame during the
  // roll fails too.
  for (int frame = 0; frame < 40; ++frame) {
    EXPECT_TRUE(tile->countRedContainer->activeSelf()) << frame;
    EXPECT_FALSE(tile->countGreenContainer->activeSelf()) << frame;
    EXPECT_FALSE(tile->countBlueContainer->activeSelf()) << frame;
    game.RunFrames(1);
  }

  // A booster at its last level likewise.
  std::string booster = PDM::GetBoosterId(cobra, BoosterGameplayType::Mine);
  Booster view = PDM::GetBooster(booster);
  // Cards go in before each level step. The view is a copy, so it must be fetched again for
  // MaxLevel to change, and the 40 rounds keep the loop finite if the top is not reached.
  for (int i = 0; !view.MaxLevel && i < 40; ++i) {
    PDM::AddBoosterCards(booster, 1000);
    PDM::AddBoosterLevel(booster);
    view = PDM::GetBooster(booster);
  }
  ASSERT_TRUE(view.MaxLevel);
  tile->SetValues(Item(ShopItemType::BoosterCard, booster, 6), true, true, false);
  // A roll takes about 0.4 s, so this looks at the tile about halfway through it.
  game.RunSeconds(0.2);
  EXPECT_TRUE(tile->countRedContainer->activeSelf());
  EXPECT_FALSE(tile->countGreenContainer->activeSelf());
}

TEST_F(CardTile, AnItemCountOfZeroOrADoubledSingleCardStartsNoRoll) {
  CommonTankAtLevel4(25);
  struct Case { int count; bool vip; std::string stack; };
  // A doubled item shows half its count first, in whole numbers: 1 / 2 = 0, so a single doubled
  // card gives X0 and has nothing to roll, just like a count of 0. The tile then reads 25 - 0 - 20
  // = 5 of 10.
  for (Case c : {Case{0, false, "X0"}, Case{0, true, "X0"}, Case{1, true, "X0"}}) {
    SCOPED_TRACE(c.count);
    tile->SetValues(Item(ShopItemType::TankCard, "tank0", c.count), true, true, c.vip);
    EXPECT_FALSE(tile->IsRolling());
    EXPECT_EQ(tile->stackSizeText->text(), c.stack);
    EXPECT_EQ(tile->countBlueText->text(), "5/10") << "the count the profile holds, less the shown cards";
  }
  tile->StartRoutine(tile->CardCountRollRoutine(0, 5, 0, 10, false, false));  // no division by 0
  // The started routine gets two frames to run; the case passes when they complete.
  game.RunFrames(2);
}

TEST_F(CardTile, StacksShowXAndTheShownHalfCurrencyShowsTheBareAmountAndDoubledTextsTheFullCount) {
  CommonTankAtLevel4(30);
  // The item carries the full count and the tile first shows half of it: 8 cards give X4 and then
  // X8, 500 coins give 250 and then 500.
  struct Case { ShopItem item; std::string shown, doubled; };
  const Case cases[] = {
      {Item(ShopItemType::TankCard, "tank0", 8), "X4", "X8"},
      {Item(ShopItemType::Coin, "", 500, Rarity::Rare), "250", "500"},
      {Item(ShopItemType::Gem, "", 6, Rarity::Epic), "3", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // SetDoubleValues turned the marks on in the round before. Without this reset the check after
    // SetValues could fail on that old state.
    tile->doubleCardContainer->SetActive(false);  // the chest popup hides the marks between chests
    tile->SetValues(c.item, false, true, true);
    EXPECT_EQ(tile->stackSizeText->text(), c.shown);
    EXPECT_FALSE(tile->doubleCardContainer->activeSelf());
    tile->SetDoubleValues(c.item);
    // The scale has to be read soon after the change, while the text is still enlarged; half a
    // second later it must be back at exactly 1.
    game.RunFrames(1);
    EXPECT_EQ(tile->stackSizeText->text(), c.doubled);
    EXPECT_TRUE(tile->doubleCardContainer->activeSelf());
    EXPECT_GT(tile->stackSizeText->transform().localScale().x, 1.0f) << "the doubled text pops";
    game.RunSeconds(0.5);
    EXPECT_FLOAT_EQ(tile->stackSizeText->transform().localScale().x, 1.0f);
  }
  // Currency tiles: no level, no progress row, the currency's word at the bottom.
  tile->SetValues(Item(ShopItemType::Coin, "", 500, Rarity::Epic), false, false, true);
  EXPECT_FALSE(tile->levelText->gameObject().activeSelf());
  // The row is the parent of the count container, so the parent's own flag is the one to read.
  EXPECT_FALSE(tile->countBlueContainer->transform().parent()->gameObject().activeSelf());
  EXPECT_TRUE(tile->bottomBarText->gameObject().activeSelf());
  EXPECT_EQ(tile->bottomBarText->text(), engine::Localization::Get("Coins"));
  EXPECT_EQ(Sprite(), "coins_epic");
}

TEST_F(CardTile, GemPicturesGoByTheFullCountAndCoinPicturesByRarity) {
  struct Case { ShopItemType type; int count; Rarity rarity; const char* sprite; };
  // The doubled flag is on, so 2 and 3 gems would both show 1, yet they get different pictures:
  // the full count decides. The 40 gems of Common rarity still get the epic picture, so rarity
  // plays no part. Coins keep one count throughout, and Lite shares the picture of Common.
  const Case cases[] = {
      {ShopItemType::Gem, 2, Rarity::Epic, "gems_common"},  {ShopItemType::Gem, 3, Rarity::Epic, "gems_rare"},
      {ShopItemType::Gem, 4, Rarity::Epic, "gems_epic"},    {ShopItemType::Gem, 40, Rarity::Common, "gems_epic"},
      {ShopItemType::Coin, 90, Rarity::Lite, "coins_common"}, {ShopItemType::Coin, 90, Rarity::Common, "coins_common"},
      {ShopItemType::Coin, 90, Rarity::Rare, "coins_rare"},  {ShopItemType::Coin, 90, Rarity::Epic, "coins_epic"},
  };
  for (const Case& c : cases) {
    tile->SetValues(Item(c.type, "", c.count, c.rarity), false, false, true);
    EXPECT_EQ(Sprite(), c.sprite) << c.count;
  }
}

TEST_F(CardTile, NewMarksShowForABoosterWhoseCardsAllCameNowAndForATankTheItemCallsNew) {
  const Tank& cobra = *Variables::instance().GetTank("tank0");
  std::string booster = PDM::GetBoosterId(cobra, BoosterGameplayType::Shockwave);
  PDM::AddBoosterCards(booster, 6);
  // The full count is deducted although the tile shows only half: 6 - 6 = 0 held before, so the
  // booster is new. Deducting the shown 3 would leave 3. With an item of 4 below, 6 - 4 = 2 remain
  // and the marks stay off.
  tile->SetValues(Item(ShopItemType::BoosterCard, booster, 6), false, true, true);
  EXPECT_TRUE(NewMarks()) << "0 cards after the deduction: all came with this reward";
  EXPECT_EQ(tile->footerText->text(), engine::Localization::Get("Cobra") + "\n" + engine::Localization::Get("Shockwave"));
  // Relies on the Shockwave entry standing at index 3 of the catalogue's boosters; reordering that
  // list breaks this check.
  EXPECT_EQ(Sprite(), Variables::instance().boosters[3].bigCard);
  tile->SetValues(Item(ShopItemType::BoosterCard, booster, 4), false, true, true);
  EXPECT_FALSE(NewMarks()) << "the player had two before";

  ShopItem tank = Item(ShopItemType::TankCard, "tank7", 2, Rarity::Epic);
  tile->SetValues(tank, false, false, true);
  EXPECT_FALSE(NewMarks());
  // Nothing but this flag changes between the two calls, so for a tank the item decides, not the
  // count in the profile.
  tank.isNew = true;
  tile->SetValues(tank, false, false, true);
  EXPECT_TRUE(NewMarks());
  EXPECT_EQ(tile->background->sprite()->name, "card_bg_epic");
}

}  // namespace
