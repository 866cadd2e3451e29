/*
 * Keeps the profile's data version in TankPrefs under one key, "version".
 */
#include "core/startup/version_manager.h"

#include "core/save/tank_prefs.h"

bool VersionManager::showWhatsNew = false;

void VersionManager::Process() {
  TankPrefs::SetInt("version", CurrentVersionNumber);
  TankPrefs::Save();
}

int VersionManager::GetVersion() { return TankPrefs::GetInt("version", 0); }

// Unlike Process, makes no Save call itself.
void VersionManager::SetVersion(int version) { TankPrefs::SetInt("version", version); }
