#include "menus/settings/settings_menu.h"

#include "core/audio/audio_manager.h"
#include "engine/storage/preferences.h"

void SettingsMenu::ApplyStoredSound() {
  if (engine::Prefs::GetInt("audioOn", 0) == 1) AudioManager::SetSoundOn();
  else AudioManager::SetSoundOff();
}
