#include "menus/main/main_menu.h"

#include "core/audio/music_manager.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/startup/version_manager.h"
#include "menus/settings/settings_menu.h"

void MainMenu::Awake() { instance = this; }

void MainMenu::Start() {
  SettingsMenu::ApplyStoredSound();
  MusicManager::CrossFadeToMenu(3, true);
}

void MainMenu::OnEnable() {
  quitToken_ = MenuController::backButtonFallbackAction.Add(&MainMenu::ShowQuitDialog);
  PlayerDataManager::SaveToCloudOnNextInterval = true;
}

void MainMenu::OnDisable() {
  MenuController::backButtonFallbackAction.Remove(quitToken_);
  quitToken_ = 0;
}

void MainMenu::OnEnter() {
  if (!PlayerDataManager::IsTimeForDailyBonus()) VersionManager::ShowWhatsNew();
}

void MainMenu::OnLeave() { AnimatedCurrencyController::CancelAllAnimations(); }

void MainMenu::AddStarsFromGameMode(GameMode mode, int count) {
  int i = static_cast<int>(mode);
  if (i < 0 || i >= static_cast<int>(starsToAdd.size()) || count <= 0) return;
  starsToAdd[static_cast<size_t>(i)] += count;
}

bool MainMenu::HaveStarsToAdd() {
  for (int n : starsToAdd)
    if (n > 0) return true;
  return false;
}

void MainMenu::UpdatePlayMenu(bool /*updateChests*/) {}
