#include "app/service_links.h"

#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "core/menu/menu_controller.h"
#include "engine/content/content.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "menus/popups/connection_error_popup.h"
#include "services/backend/backend_manager.h"
#include "services/filter/profanity_filter.h"
#include "services/messages/arena_records.h"

namespace app {

namespace {
int keptLink = 0;
int restoredLink = 0;
int connectionErrorLink = 0;
}  // namespace

void LinkServiceEvents() {
  // Names from other players are shown with their offensive words masked. The mask
  // outlives the game that set it; with no game running there are no word lists to read.
  Challenge::NameMask = [](const std::string& name) {
    return engine::Content::Current() ? ProfanityFilter::Filter(name, '*') : name;
  };
  BackendManager::BattleRunning = [] { return TankGame::Running; };
  // Keeping the local profile lets a battle that waited for the choice go on.
  BackendManager::OnLocalProfileKept.Remove(keptLink);
  keptLink = BackendManager::OnLocalProfileKept.Add([] { TankGame::Running = true; });
  // The cloud copy replaced the profile during a battle: the battle ends and the game
  // reloads into the main menu, whose play hub shows the restored profile. Outside a
  // battle the menu controller refreshes the bars and the hub itself.
  // A platform sign-in the server refused or that failed: the player is told.
  BackendManager::OnConnectionError.Remove(connectionErrorLink);
  connectionErrorLink =
      BackendManager::OnConnectionError.Add([] { MenuController::ShowMenu<ConnectionErrorPopup>(); });
  BackendManager::OnCloudProfileRestored.Remove(restoredLink);
  restoredLink = BackendManager::OnCloudProfileRestored.Add([](bool battleWasRunning) {
    if (!battleWasRunning || !TankGame::Running) return;  // only a battle that still runs is stopped
    TankGame::Running = false;
    MenuController::HideMenu<GameMenu>();
    LoadingScreen::ReloadGame([] {
      MenuController::ShowMenu<MainMenu>();
      if (MainMenu* main = MenuController::GetMenu<MainMenu>()) main->UpdatePlayMenu(true);
    });
  });
}

}  // namespace app
