#include "core/audio/audio_manager.h"

#include "engine/storage/preferences.h"

bool AudioManager::IsSoundOn() { return engine::Prefs::GetInt("audioOn", 1) == 1; }
void AudioManager::SetSoundOn() { engine::Prefs::SetInt("audioOn", 1); }
void AudioManager::SetSoundOff() { engine::Prefs::SetInt("audioOn", 0); }
