#include "core/player/player_data_manager.h"

#include "core/save/tank_prefs.h"

bool PlayerDataManager::BeenInAppBefore = false;
bool PlayerDataManager::AppJustStarted = false;

void PlayerDataManager::Initialize() {
  instance = this;
  BeenInAppBefore = TankPrefs::GetInt("BeenInAppBefore", 0) == 1;
  AppJustStarted = true;
}

void PlayerDataManager::HandleDailyChestNotification() {}
