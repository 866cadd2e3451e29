// The garage's booster popup on the started game: what the detail area offers in each
// state of a booster, the selection (stored only for a booster with cards), the coin
// level-up with its refusals, the extra cards by video up to the card cap, and the
// upgrade animation that never runs twice at once.
#include <gtest/gtest.h>

#include <memory>

#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/render/sprites.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "menus/garage/booster_popup.h"
#include "menus/garage/garage_menu.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "tests/menus/garage_test_support.h"

namespace {

using PDM = PlayerDataManager;
// Drives the booster popup through the real menus and the stored player data. A test puts a
// booster at a level and card count with Set, reopens the popup with Open, then selects, buys or
// presses nodes under this path. Results are read from the shown nodes and from the player data,
// because the two can differ: a booster may be highlighted without being stored as the selection.
// Within one test the data carries over from case to case, so the order of the cases matters.
const std::string kPopup = "Menu/MenuCanvas/Container/BoosterPopup/Panel/";

class BoosterPopupTest : public garage_test::StartedGame {
 protected:
  void SetUp() override {
    StartedGame::SetUp();
    MenuController::ShowMenu<GarageMenu>();
    game->RunFrames(3);
  }
  static const Tank& Cobra() { return *Variables::instance().GetTank(0); }
  static std::string Id(BoosterGameplayType type) { return PDM::GetBoosterId(Cobra(), type); }
  // Puts a booster of the Cobra at a level with a card count.
  static void Set(BoosterGameplayType type, int level, int count) {
    // The level can only go up here. Asking for a lower one leaves it as it is, so a table of
    // cases has to run from low levels to high.
    std::string id = Id(type);
    while (PDM::GetBoosterLevel(id) < level) PDM::AddBoosterLevel(id);
    // The difference may be negative, so the count can also go down: from 2 cards to 1 it passes
    // -1.
    PDM::AddBoosterCards(id, count - PDM::GetBoosterCardCount(id));
  }
  // Hiding first makes the next call a true reopening even when an earlier case left the popup up,
  // and the frames in between let both steps take effect.
  BoosterPopup& Open() {
    MenuController::HideMenu<BoosterPopup>();
    game->RunFrames(1);
    MenuController::ShowMenu<BoosterPopup>();
    game->RunFrames(3);
    return *BoosterPopup::instance.Get();
  }
  bool Shown(const std::string& path) const { return ui->IsActive(kPopup + path); }
};

TEST_F(BoosterPopupTest, TheDetailAreaOffersWhatEachStateAllows) {
  struct Case {
    const char* what;
    int level, count;
    bool coins, video, unlockHint, cardsHint, full, extraCards;
  };
  // Counts are totals since level 0 and not cards gathered since the last level. Level 0 needs 2,
  // so 1 card is short and 2 are enough. The extra cards are offered only to a booster that has
  // some cards but too few, and at level 12 the video is gone while coins still work.
  const Case cases[] = {
      {"no cards", 0, 0, false, false, true, false, false, false},
      {"cards short", 0, 1, false, false, false, true, false, true},
      {"can level", 0, 2, true, true, false, false, false, false},
      {"can level at 12", 12, 120, true, false, false, false, false, false},
      {"top level", 14, 150, false, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    Set(BoosterGameplayType::Airstrike, c.level, c.count);
    BoosterPopup& popup = Open();
    popup.SetSelectedBooster(Id(BoosterGameplayType::Airstrike));
    game->RunFrames(2);
    EXPECT_EQ(Shown("Detail/Coins"), c.coins) << c.what;
    EXPECT_EQ(Shown("Detail/Video"), c.video) << c.what;
    EXPECT_EQ(Shown("Detail/UnlockHint"), c.unlockHint) << c.what;
    EXPECT_EQ(Shown("Detail/CardsHint"), c.cardsHint) << c.what;
    EXPECT_EQ(Shown("Detail/Full"), c.full) << c.what;
    EXPECT_EQ(Shown("Detail/ExtraCards"), c.extraCards) << c.what;
    EXPECT_EQ(Shown("Entries/Entry0/Max"), c.full) << c.what;
    auto* group = ui->Find(kPopup + "Entries/Entry0")->GetComponent<engine::CanvasGroup>();
    // An entry is dimmed for having no cards at all, not for being unable to level up: one card
    // already gives full alpha.
    EXPECT_EQ(group->alpha, c.count > 0 ? 1.0f : 0.5f) << c.what;
  }
}

TEST_F(BoosterPopupTest, SelectingABoosterWithoutCardsMovesOnlyTheHighlight) {
  Set(BoosterGameplayType::RepairKit, 0, 1);
  // SetUp showed the garage before the repair kit had its card, so it has to be shown again to
  // make its choice.
  MenuController::HideMenu<GarageMenu>();
  game->RunFrames(1);
  MenuController::ShowMenu<GarageMenu>();  // the garage picks the only booster with cards
  game->RunFrames(2);
  BoosterPopup& popup = Open();
  std::string kit = Id(BoosterGameplayType::RepairKit);
  EXPECT_EQ(PDM::GetSelectedBoosterId(Cobra()), kit);
  // Gives an empty name when the image or its sprite is missing, so that case fails as a wrong
  // name and not as a crash.
  auto backIcon = [&] {
    auto* image = popup.boosterBackButtonIcon.Get();
    return image && image->sprite() ? image->sprite()->name : std::string();
  };
  ASSERT_EQ(backIcon(), "garage_cross");
  ASSERT_TRUE(ui->Press(kPopup + "Entries/Entry0"));  // the airstrike, no cards
  EXPECT_TRUE(Shown("Entries/Entry0/Selected"));
  EXPECT_FALSE(Shown("Entries/Entry1/Selected"));
  EXPECT_EQ(popup.selectedBoosterId, Id(BoosterGameplayType::Airstrike));
  EXPECT_EQ(PDM::GetSelectedBoosterId(Cobra()), kit) << "the stored selection stays";
  EXPECT_EQ(backIcon(), "garage_cross");
  // The card arrives while the popup is open, so the press has to go by the current count and not
  // by the one at opening.
  Set(BoosterGameplayType::Shockwave, 0, 1);
  ASSERT_TRUE(ui->Press(kPopup + "Entries/Entry3"));
  EXPECT_EQ(PDM::GetSelectedBoosterId(Cobra()), Id(BoosterGameplayType::Shockwave));
  // The checkmark comes only with the press that changed the stored selection. Opening the popup
  // and pressing the booster without cards both left the cross.
  EXPECT_EQ(backIcon(), "garage_checkmark");
}

TEST_F(BoosterPopupTest, ACoinRefusalSaysItsOwnReason) {
  std::string id = Id(BoosterGameplayType::Airstrike);
  struct Case {
    const char* what;
    int count, coins;
    bool outOfCoins;
    int level;
  };
  // Each refusal lacks just one thing: the first case has the cards but no coins, the second has
  // the coins but one card too few. The paid case comes last because it raises the level, which
  // Set cannot lower again.
  const Case cases[] = {
      {"coins short", 2, 0, true, 0},
      {"cards short", 1, 5000, false, 0},
      {"paid", 2, 5000, false, 1},
  };
  for (const Case& c : cases) {
    Set(BoosterGameplayType::Airstrike, 0, c.count);
    // Taking everything first makes the balance exactly the case's sum, whatever the player held
    // before.
    PDM::TakeCoins(PDM::GetCoins());
    PDM::AddCoins(c.coins);
    BoosterPopup& popup = Open();
    popup.SetSelectedBooster(id);
    // The counter keeps growing over the cases, so only its rise during this one is compared.
    int shown = OutOfCurrencyPopup::timesShown;
    popup.BuyBoosterCoins();
    game->RunFrames(2);
    EXPECT_EQ(OutOfCurrencyPopup::timesShown - shown, c.outOfCoins ? 1 : 0) << c.what;
    EXPECT_EQ(PDM::GetBoosterLevel(id), c.level) << c.what;
    MenuController::HideMenu<OutOfCurrencyPopup>();
    game->RunFrames(1);
  }
}

TEST_F(BoosterPopupTest, TwoExtraCardVideosGiveFourCardsAndUseTwoUses) {
  std::string id = Id(BoosterGameplayType::Airstrike);
  Set(BoosterGameplayType::Airstrike, 2, 5);  // level 2 starts at 5 cards, the next needs 9
  PelmarAdManager* ads = PelmarAdManager::Instance();
  ads->ResetGetCardVideoCount();
  int uses = ads->GetGetCardVideoCountLeft();
  BoosterPopup& popup = Open();
  popup.SetSelectedBooster(id);
  game->RunFrames(2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ui->Press(kPopup + "Detail/ExtraCards/Video")) << i;
    // The press only asks for the video; the test answers it in place of the ad service.
    host->AnswerLastVideo("1");
    game->RunFrames(2);
  }
  EXPECT_EQ(PDM::GetBoosterCardCount(id), 9);
  EXPECT_EQ(uses - ads->GetGetCardVideoCountLeft(), 2);
  // The entry counts from the start of the current level: 9 - 5 = 4 cards held, out of the 9 - 5 =
  // 4 that the level takes.
  EXPECT_EQ(ui->Text(kPopup + "Entries/Entry0/Ready/Count"), "4/4");
  EXPECT_TRUE(Shown("Detail/Coins")) << "now it can level up";
}

TEST_F(BoosterPopupTest, TheDrawnCountIsTheStoredOneAtTheCardCap) {
  std::string id = Id(BoosterGameplayType::Airstrike);
  const auto& cards = Variables::instance().boosterCardsPerLevelUp;
  // The table holds running totals indexed by level, such as 5 at level 2 and 9 at level 3, so its
  // last entry is the most cards a booster can have.
  int cap = cards.back();
  int level = static_cast<int>(cards.size()) - 2;  // the last level below the top
  Set(BoosterGameplayType::Airstrike, level, cap - 1);
  // Cards short of the next level by one: the extra-cards group shows; its +2 is capped.
  BoosterPopup& popup = Open();
  popup.SetSelectedBooster(id);
  game->RunFrames(2);
  ASSERT_TRUE(Shown("Detail/ExtraCards"));
  ASSERT_TRUE(ui->Press(kPopup + "Detail/ExtraCards/Video"));
  host->AnswerLastVideo("1");
  game->RunFrames(2);
  EXPECT_EQ(PDM::GetBoosterCardCount(id), cap);
  int span = cap - cards[static_cast<size_t>(level)];
  // Both numbers are the full span. Counting the two cards without the cap would have drawn one
  // more than the span on the left.
  EXPECT_EQ(ui->Text(kPopup + "Entries/Entry0/Ready/Count"), std::to_string(span) + "/" + std::to_string(span));
}

TEST_F(BoosterPopupTest, ACoinUpgradeDuringTheAnimationStartsNoSecondOne) {
  std::string id = Id(BoosterGameplayType::Airstrike);
  PDM::AddCoins(10000);
  // Level 2 starts at 5 cards, so 20 are enough for both upgrades below.
  Set(BoosterGameplayType::Airstrike, 0, 20);
  BoosterPopup& popup = Open();
  popup.SetSelectedBooster(id);
  popup.BuyBoosterCoins();
  EXPECT_TRUE(popup.boosterUpgradeRoutine.IsRunning());
  game->RunSeconds(0.4);
  popup.BuyBoosterCoins();
  EXPECT_EQ(PDM::GetBoosterLevel(id), 2) << "the data is updated";
  // This brings the time since the first purchase to 1.1 s. An animation started again at 0.4 s
  // would still be running here, so the check below would catch it.
  game->RunSeconds(0.7);
  EXPECT_FALSE(popup.boosterUpgradeRoutine.IsRunning()) << "the one animation ended about 1 s after it began";
}

TEST(BoosterScale, UpThenDownAndExactlyTheStartAtTheEnd) {
  struct Case {
    float t, scale;
  };
  // The scale starts at 1, peaks at 1.4 halfway through the 0.75 s and is back at 1 by the end; a
  // time past the end, such as 2, still gives the start value.
  for (Case c : {Case{0, 1}, Case{0.375f, 1.4f}, Case{0.75f, 1}, Case{2, 1}})
    EXPECT_NEAR(BoosterPopup::ScaleAt(1, 1.4f, 0.75f, c.t), c.scale, 1e-4) << c.t;
  // At 0.1 s of the 0.375 s rise an out-cubic curve has covered about 0.61 of the way, a scale
  // near 1.24, while a straight line would be near 1.11.
  EXPECT_GT(BoosterPopup::ScaleAt(1, 1.4f, 0.75f, 0.1f), 1.2f) << "out-cubic rises fast";
  EXPECT_LT(BoosterPopup::ScaleAt(1, 1.4f, 0.75f, 0.45f), 1.4f);
}

}  // namespace
