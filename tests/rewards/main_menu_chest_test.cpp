// The whole road of a progress chest as a player takes it: a full bar on the main menu,
// the chest entry, the tiles tapped through, the new tank revealed, back on the main menu.
#include "core/save/tank_prefs.h"
#include "tests/rewards/reward_test_support.h"

namespace {

using namespace reward_test;
using PDM = PlayerDataManager;

class MainMenuChest : public RewardTest {};

TEST_F(MainMenuChest, AFullBarOpensItsChestFromTheMainMenuAndANewTankIsRevealed) {
  const std::string entry = std::string(kMainMenu) + "/Chests/AdventureChest/Button";
  const auto bar = ChestProgressionType::Adventure;
  PDM::SetChestProgress(bar, 0);
  PDM::SetChestProgress(ChestProgressionType::Pvp, 0);
  MenuController::ApplyNewestMenuSettings();
  ASSERT_TRUE(ui.Press(entry));
  EXPECT_FALSE(PopupUp()) << "no full bar, no chest";
  // A full adventure bar whose next chest is Epic, for a player without the epic tanks.
  PDM::SetChestProgress(bar, Variables::instance().GetChestPointsNeeded(bar));
  TankPrefs::SetInt("chestRarityAdventure", static_cast<int>(Rarity::Epic));
  MenuController::ApplyNewestMenuSettings();

  // Until a roll brings a new tank: each chest is opened, watched and closed by taps.
  bool revealed = false;
  for (int chest = 0; chest < 6 && !revealed; ++chest) {
    PDM::SetChestProgress(bar, Variables::instance().GetChestPointsNeeded(bar));
    TankPrefs::SetInt("chestRarityAdventure", static_cast<int>(Rarity::Epic));
    MenuController::ApplyNewestMenuSettings();
    int opened = PDM::GetChestsOpenedCount(Rarity::Epic);
    ASSERT_TRUE(ui.Press(entry));
    ASSERT_TRUE(PopupUp());
    EXPECT_EQ(PDM::GetChestsOpenedCount(Rarity::Epic), opened + 1);
    EXPECT_EQ(PDM::GetChestProgress(bar), 0) << "the bar gave up its points";
    ASSERT_TRUE(game.RunUntil([] { return Popup()->chestExploded; }, 600));
    Tap();  // the rest of the tiles at once
    RunShowToTheEnd();
    while (PopupUp()) {
      Tap();
      if (RevealUp()) {
        revealed = true;
        EXPECT_FALSE(ui.Text(Reveal("Header")).empty());
        ASSERT_TRUE(ui.Press(Reveal("Background")));
        ASSERT_TRUE(ui.Press(Reveal("Background")));
      }
    }
    ASSERT_TRUE(game.RunUntil(loading_test::InMainMenu, 10)) << "back on the main menu";
  }
  EXPECT_TRUE(revealed);
  EXPECT_EQ(PDM::GetChestProgress(bar), 0) << "the bar is empty again";
}

}  // namespace
