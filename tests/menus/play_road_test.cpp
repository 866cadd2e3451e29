// The player's road through the window: from the main menu into a battle and back, then
// into the next battle, with the keyboard's Enter and with mouse presses.
#include "battle/gameover/game_end_menu.h"
#include "engine/input/input.h"
#include "menus/garage/garage_menu.h"
#include "tests/menus/loading_test_support.h"

namespace {

using namespace loading_test;

void PressKey(testing_support::TestGame& game, engine::Key key) {
  engine::InputModule::Current()->QueueKey(key, true);
  game.RunFrames(1);
  engine::InputModule::Current()->QueueKey(key, false);
  game.RunFrames(1);
}

bool InGarage() { return MenuController::TopMenu() == MenuController::GetMenu<GarageMenu>(); }

TEST_F(LoadingTest, BattleAfterBattleFromTheMainMenu) {
  for (int battle = 0; battle < 2; ++battle) {
    SCOPED_TRACE(battle);
    if (battle == 0) {
      PressKey(game, engine::Key::Return);  // the main menu's play button
      ASSERT_TRUE(InGarage());
      EXPECT_FALSE(LoadingScreen::IsLoading) << "the Enter that opened the garage does not press its Play";
      EXPECT_EQ(PlayerDataManager::SelectedGameMode, GameMode::Adventure);
      PressKey(game, engine::Key::Return);  // the garage's Play
    } else {
      ASSERT_TRUE(ui.Press(kAdventureButton));
      ASSERT_TRUE(InGarage());
      ASSERT_TRUE(ui.Press(kGaragePlay));
    }
    EXPECT_TRUE(LoadingScreen::IsLoading);
    EXPECT_TRUE(TankGame::Running);
    ASSERT_TRUE(game.RunUntil([] { return BattleStarted() && !LoadingScreen::IsLoading; }, 600));
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(MenuController::GetMenu<GarageMenu>()->gameObject().activeInHierarchy()) << "Play's load hides it";
    EXPECT_FALSE(MenuController::GetMenu<MainMenu>()->gameObject().activeInHierarchy());

    TankGame::instance->playerTankContainer->CurrentHealth = 0;  // the battle is lost
    auto backInTheMenu = [] { return InMainMenu() && !engine::SceneManager::Current().GetSceneByName("Game"); };
    // The revive offer runs out; the game-over screen's continue reloads into the menu.
    auto continued = [&] {
      if (GameEndMenu* end = GameEndMenu::instance.Get(); end && end->isActiveAndEnabled()) end->Continue();
      return backInTheMenu();
    };
    ASSERT_TRUE(game.RunUntil(continued, 1200)) << "the battle's end reloads into the main menu";
    EXPECT_FALSE(TankGame::Running);
  }
}

}  // namespace
