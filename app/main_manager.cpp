/*
 * Brings the game's managers up in two stages, then handles pausing, resuming and quitting. Awake
 * publishes this object as the shared instance and initializes analytics, platform, backend,
 * hooks, preferences and profile in one synchronous pass. Start launches a routine that
 * initializes notifications and waits for the main menu. Pausing and quitting both hand over to
 * the profile's daily-chest notification code, and resuming removes those reminders and asks the
 * backend for the event status.
 */
#include "app/main_manager.h"

#include "core/helpers/helper_hooks.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/scene/templates.h"
#include "menus/garage/garage_menu.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "rewards/events/event_menu.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "services/analytics/analytics_manager.h"
#include "services/backend/backend_manager.h"
#include "services/notifications/notification_manager.h"
#include "services/platform/platform_manager.h"
#include "services/sdk/pelmar_ad_client.h"

namespace {
// The main menu is up: the menu scene has loaded, the menu stack exists and the main
// menu is active in the hierarchy.
bool MainMenuIsUp() {
  if (!LoadingScreen::MenuLoaded || !MenuController::instance) return false;
  MainMenu* main = MenuController::GetMenu<MainMenu>();
  return main && main->gameObject().activeInHierarchy();
}
}  // namespace

void MainManager::Awake() {
  // The seven creation steps, in this order, within this one call.
  instance = this;
  // Only a root object gets the mark that keeps it through scene loads; under a parent the call is
  // skipped.
  if (!gameObject().transform().parent()) engine::DontDestroyOnLoad(&gameObject());
  // A missing reference is logged but stops nothing: the calls below test their own pointer, so
  // the remaining managers still come up. notificationManager is left out here because
  // StartRoutine_ tests it.
  if (!analyticsManager || !backendManager || !platformManager || !playerDataManager) {
    engine::Log::Error("MainManager: a manager reference is missing in the start scene");
  }
  if (analyticsManager) analyticsManager->Initialize();
  // Started without being awaited, since Awake is a plain function that cannot suspend.
  StartRoutine(LoadingScreen::AddProgress(0.15f));
  if (platformManager) platformManager->Initialize();
  if (backendManager) backendManager->Initialize();
  PlayerDataManager::InstallCatalogueHooks();  // the save summaries read the catalogue
  HelperHooks::InstallEngineHooks();            // the helpers' screen and term lookups
  TankPrefs::Initialize();
  if (playerDataManager) playerDataManager->Initialize();
}

void MainManager::Start() { StartRoutine(StartRoutine_()); }

void MainManager::OnDestroy() {
  // Awake overwrites instance, so an older object destroyed after a newer one woke must leave the
  // hooks that the newer one installed.
  if (instance.Get() == this) HelperHooks::RemoveEngineHooks();
}

engine::Routine MainManager::StartRoutine_() {
  if (notificationManager) notificationManager->Initialize();
  StartRoutine(LoadingScreen::AddProgress(0.05f));
  while (!(LoadingScreen::MenuLoaded && MainMenuIsUp())) co_await engine::NextFrame{};
  PelmarAdClient::Instance()->eventLog("Basic", "MainMenu", "impression");
  startRoutineDone = true;
}

void MainManager::OnApplicationPause(bool paused) {
  if (paused) {
    PlayerDataManager::HandleDailyChestNotification();
    return;
  }
  if (NotificationManager::IsInitialized && NotificationManager::instance)
    NotificationManager::instance->RemoveNotificationsOfType("chestUnopened");
  // While AppJustStarted is set, a resume removes the reminders and does nothing more, so menus
  // stay open and no event status is fetched.
  if (PlayerDataManager::AppJustStarted) return;
  MenuController::HideMenu<LeaderboardPopup>();
  MenuController::HideMenu<EventMenu>();
  MenuController::HideMenu<GarageMenu>();
  if (BackendManager::instance) BackendManager::instance->FetchEventStatus(nullptr, false);
}

void MainManager::OnApplicationQuit() { PlayerDataManager::HandleDailyChestNotification(); }

void MainManager::Register() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<MainManager>("MainManager")
      .Field("analyticsManager", &MainManager::analyticsManager)
      .Field("backendManager", &MainManager::backendManager)
      .Field("platformManager", &MainManager::platformManager)
      .Field("playerDataManager", &MainManager::playerDataManager)
      .Field("notificationManager", &MainManager::notificationManager)
      .Field("variables", &MainManager::variables)
      .Field("audioMap", &MainManager::audioMap);
  ComponentRegistry::Register<PlayerDataManager>("PlayerDataManager");
}
