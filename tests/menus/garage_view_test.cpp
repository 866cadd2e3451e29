// The garage and its booster popup as a player sees them, at 1280x720, 960x540 and 4:3, in
// English and German: the one-line labels read in the language and fit their boxes, and
// the panels stay inside the screen; and the whole garage road by taps. With
// TREADFIRE_SHOT_DIR set every view is saved there.
#include <string>

#include "battle/controller/tank_game.h"
#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/i18n/localization.h"
#include "engine/ui/rect_transform.h"
#include "menus/garage/booster_popup.h"
#include "menus/garage/garage_menu.h"
#include "rewards/reveal/new_card_popup.h"
#include "vehicles/tank_container.h"
#include "tests/menus/garage_test_support.h"
#include "tests/support/screen_views.h"

namespace {

using PDM = PlayerDataManager;
using Size = testing_support::ScreenSize;
const std::string kGarage = "Menu/MenuCanvas/Container/GarageMenu/";
const std::string kPopup = "Menu/MenuCanvas/Container/BoosterPopup/Panel/";

class GarageView : public garage_test::StartedGame {
 protected:
  void TearDown() override {
    engine::Localization::SetLanguage("en");
    StartedGame::TearDown();
  }
  void ExpectFits(const std::string& path, const std::string& term) {
    testing_support::ScreenViews::ExpectFits(*ui, path, term);
  }
  // The node lies inside the screen.
  void ExpectOnScreen(const std::string& path, Size size) {
    SCOPED_TRACE(path);
    engine::Vec2 c = ui->ScreenCenter(path);
    EXPECT_GT(c.x, 0);
    EXPECT_LT(c.x, size.width);
    EXPECT_GT(c.y, 0);
    EXPECT_LT(c.y, size.height);
  }
};

TEST_F(GarageView, TheGarageAndItsBoosterPopupReadInBothLanguagesAtEverySize) {
  const Tank& cobra = *Variables::instance().GetTank(0);
  PDM::SetTankCardCount(cobra, PDM::GetCardsNeededForLevelUpCumulative(cobra));
  PDM::AddBoosterCards(PDM::GetBoosterId(cobra, BoosterGameplayType::Airstrike), 3);
  PDM::AddBoosterCards(PDM::GetBoosterId(cobra, BoosterGameplayType::Shockwave), 1);
  testing_support::ScreenViews views(*game);
  GarageMenu* garage = MenuController::ShowMenu<GarageMenu>();
  ASSERT_NE(garage, nullptr);
  for (Size size : {Size{1280, 720}, Size{960, 540}, Size{960, 720}}) {
    for (const char* language : {"en", "de"}) {
      SCOPED_TRACE(std::string(language) + std::to_string(size.width) + "x" + std::to_string(size.height));
      views.Use(size, language);
      // The 4:3 views are told apart from the 960x540 ones by their names.
      const std::string shape = size.width * 3 == size.height * 4 ? "_4x3" : "";
      garage->SetTank(0);
      game->RunSeconds(0.6);
      ExpectFits(kGarage + "Title", "Garage");
      ExpectFits(kGarage + "TankName", "Cobra");
      ExpectFits(kGarage + "Panel/LevelUpText", "LevelUp");
      ExpectFits(kGarage + "Panel/VideoGroup/Video/Label", "GarageFreeLevelUp");
      for (const char* stat : {"Armor", "Gun", "Engine"}) ExpectFits(kGarage + "Stats/" + stat + "/Label", stat);
      ExpectFits(kGarage + "PlayButton/Label", "Play");
      for (const char* path : {"PlayButton", "BoosterButton", "Panel/Paint2/Buy", "Panel/UpgradeButton", "Next"})
        ExpectOnScreen(kGarage + path, size);
      views.Shot("garage" + shape);
      garage->SetTank(1);
      game->RunSeconds(0.6);
      ExpectFits(kGarage + "Panel/UnlockButton/Label", "Unlock");
      views.Shot("garage_locked" + shape);
      garage->SetTank(0);
      game->RunFrames(2);
      MenuController::ShowMenu<BoosterPopup>();
      game->RunFrames(3);
      ExpectFits(kPopup + "Header", "CobraBoosters");
      ASSERT_TRUE(ui->Press(kPopup + "Entries/Entry0"));  // the airstrike can level up
      ExpectFits(kPopup + "Detail/LevelUp", "LevelUp");
      ExpectOnScreen(kPopup + "Back", size);
      ExpectOnScreen(kPopup + "Detail/Coins", size);
      views.Shot("booster_popup" + shape);
      ASSERT_TRUE(ui->Press(kPopup + "Entries/Entry3"));  // the shockwave: more cards needed
      ExpectFits(kPopup + "Detail/ExtraCards/Video/Label", "BoosterExtraCards");
      views.Shot("booster_popup_cards" + shape);
      MenuController::HideMenu<BoosterPopup>();
      game->RunFrames(2);
    }
  }
}


// The whole road by taps, as a player with coins and gems goes it: every tank browsed and
// seen firing, one levelled up with coins, one unlocked with gems (with its reveal), one
// painted, a booster picked, then Play. Each step is saved as a view.
TEST_F(GarageView, APlayerBrowsesUpgradesUnlocksPaintsPicksABoosterAndPlays) {
  const Tank& cobra = *Variables::instance().GetTank(0);
  const Tank& joker = *Variables::instance().GetTank(1);
  PDM::SetTankCardCount(cobra, PDM::GetCardsNeededForLevelUpCumulative(cobra));
  PDM::AddCoins(PDM::GetCoinsNeededForLevelUp(cobra) + cobra.tankSkins[1].price);
  PDM::AddGems(Variables::instance().GetTankGemValue(joker));
  std::string saw = PDM::GetBoosterId(cobra, BoosterGameplayType::CircleSaw);
  PDM::AddBoosterCards(PDM::GetBoosterId(cobra, BoosterGameplayType::Airstrike), 2);
  PDM::AddBoosterCards(saw, 1);
  testing_support::ScreenViews views(*game);
  views.Use({1280, 720}, "en");
  MenuController::ShowMenu<GarageMenu>();
  game->RunFrames(3);
  GarageMenu& garage = *GarageMenu::instance.Get();
  // Browse all ten, each staying long enough to fire.
  for (int i = 1; i < garage.ShowcaseCount(); ++i) {
    ASSERT_TRUE(ui->Press(kGarage + "Next")) << i;
    game->RunSeconds(1.0);
    EXPECT_EQ(garage.tankIndex, i);
    views.Shot("road_browse_" + std::to_string(i));
  }
  EXPECT_FALSE(ui->IsActive(kGarage + "Next")) << "the last tank";
  for (int i = garage.ShowcaseCount() - 1; i > 1; --i) ASSERT_TRUE(ui->Press(kGarage + "Prev"));
  game->RunSeconds(0.5);
  ASSERT_EQ(garage.tankIndex, 1);
  // Unlock the Joker with gems: the bolt lifts, then the reveal.
  ASSERT_TRUE(ui->Press(kGarage + "Panel/UnlockButton"));
  EXPECT_FALSE(PDM::IsTankLocked(joker));
  EXPECT_EQ(PDM::GetGems(), 0);
  game->RunSeconds(0.1);
  views.Shot("road_unlock_bolt");
  game->RunSeconds(0.8);
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<NewCardPopup>());
  views.Shot("road_unlock_reveal");
  MenuController::HideMenu<NewCardPopup>();
  game->RunFrames(3);
  EXPECT_TRUE(ui->IsActive(kGarage + "PlayButton")) << "the unlocked tank can play";
  // Back to the Cobra: level it up with coins, then paint it.
  ASSERT_TRUE(ui->Press(kGarage + "Prev"));
  game->RunSeconds(0.5);
  ASSERT_TRUE(ui->Press(kGarage + "Panel/UpgradeButton"));
  EXPECT_EQ(PDM::GetTankUpgradeLevel(cobra), 1);
  game->RunSeconds(0.4);
  views.Shot("road_upgrade_flash");
  ASSERT_TRUE(ui->Press(kGarage + "Panel/Paint1"));
  views.Shot("road_paint_preview");
  ASSERT_TRUE(ui->Press(kGarage + "Panel/Paint1"));
  EXPECT_EQ(PDM::GetSelectedSkin(cobra), 1);
  EXPECT_EQ(PDM::GetCoins(), 0);
  views.Shot("road_paint_bought");
  // Pick the circle saw in the booster popup.
  ASSERT_TRUE(ui->Press(kGarage + "BoosterButton"));
  ASSERT_TRUE(ui->Press(kPopup + "Entries/Entry2"));
  EXPECT_EQ(PDM::GetSelectedBoosterId(cobra), saw);
  views.Shot("road_booster_picked");
  ASSERT_TRUE(ui->Press(kPopup + "Back"));
  game->RunFrames(2);
  EXPECT_EQ(garage.ShowcaseTank(0)->Booster.type, BoosterGameplayType::CircleSaw) << "the showcase tank mounts it";
  views.Shot("road_ready");
  ASSERT_TRUE(ui->Press(kGarage + "PlayButton"));
  EXPECT_TRUE(TankGame::Running);
}

}  // namespace
