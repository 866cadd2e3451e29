// A started game of a returning player with the main menu up and the loading screen
// gone, and small readers of the loading screen's state.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/controller/tank_game.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/ui/canvas.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "services/messages/arena_records.h"
#include "vehicles/tank_container.h"
#include "tests/support/harness.h"
#include "tests/support/returning_player.h"
#include "tests/support/ui_driver.h"

namespace loading_test {

inline constexpr const char* kScreen = "LoadingScreen/LoadingCanvas/";
inline constexpr const char* kAdventureButton = "Menu/MenuCanvas/Container/MainMenu/Grid/PlayAdventure/Button";
inline constexpr const char* kGaragePlay = "Menu/MenuCanvas/Container/GarageMenu/PlayButton";
inline std::string At(const std::string& path) { return kScreen + path; }

inline engine::CanvasGroup* Group() {
  return LoadingScreen::instance ? LoadingScreen::instance->canvasGroup.Get() : nullptr;
}
inline bool Shown() { return Group() && Group()->gameObject().activeInHierarchy(); }
inline float Fill() { return LoadingScreen::instance->loadingProgressImage->fillAmount(); }
// Start-up is over and the loading screen has faded away.
inline bool Idle() { return testing_support::StartedUp() && !Shown(); }
inline bool BattleStarted() { return TankGame::instance && TankGame::instance->playerTankContainer; }
inline bool InMainMenu() {
  MainMenu* main = MenuController::GetMenu<MainMenu>();
  return Idle() && main && MenuController::TopMenu() == main;
}

// An opponent record as the server sends one.
inline std::shared_ptr<ArenaMatchData> Opponent(const std::string& name = "Rivet") {
  auto data = std::make_shared<ArenaMatchData>();
  data->arenaPayload.name = name;
  data->arenaPayload.tankId = "tank1";
  data->arenaPayload.tankLevel = 0;
  data->arenaPayload.rating = 100;
  return data;
}

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
    ASSERT_TRUE(game.RunUntil(InMainMenu, 120));
  }
  // The player's road into an adventure battle: the main menu's button, then Play.
  void PlayAdventureFromTheMenu() {
    ASSERT_TRUE(ui.Press(kAdventureButton));
    ASSERT_TRUE(ui.Press(kGaragePlay));
    ASSERT_TRUE(game.RunUntil([] { return BattleStarted() && !LoadingScreen::IsLoading; }, 600));
  }
  testing_support::TestGame game;
  testing_support::UiDriver ui{game};
};

}  // namespace loading_test
