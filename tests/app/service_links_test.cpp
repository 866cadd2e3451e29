// The battle's and the menus' answers to the cloud restore at login and to a failed
// platform sign-in, in a started game.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "core/menu/menu_controller.h"
#include "app/main_manager.h"
#include "menus/garage/garage_menu.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "menus/popups/connection_error_popup.h"
#include "services/backend/backend_manager.h"
#include "tests/support/harness.h"
#include "tests/support/returning_player.h"

namespace {

TEST(ServiceLinks, KeepingLocalLetsTheBattleGoOnAndTheCloudCopyEndsARunningBattle) {
  testing_support::TestGame game;
  ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
  EXPECT_FALSE(BackendManager::BattleRunning());
  BackendManager::OnLocalProfileKept();
  EXPECT_TRUE(TankGame::Running);
  EXPECT_TRUE(BackendManager::BattleRunning());

  MenuController::ShowMenu<GarageMenu>();  // as in a battle, the main menu is not shown
  MenuController::HideMenu<MainMenu>();
  ASSERT_EQ(MenuController::TopMenu(), MenuController::GetMenu<GarageMenu>());
  BackendManager::OnCloudProfileRestored(true);
  EXPECT_FALSE(TankGame::Running) << "the battle stops";
  ASSERT_TRUE(game.RunUntil([] { return !LoadingScreen::IsLoading; }, 600));
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<MainMenu>()) << "the reload ends in the main menu";
}

TEST(ServiceLinks, AFailedPlatformSignInShowsTheConnectionErrorPopup) {
  testing_support::TestGame game;
  ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
  BackendManager::OnConnectionError();
  game.RunFrames(2);
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<ConnectionErrorPopup>());
}

}  // namespace
