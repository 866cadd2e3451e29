// The mixer's three volume parameters ("MusicVolume", "EngineVolume", "EffectsVolume",
// in decibels: 0 normal, -20 under a jingle, -80 silent) and the device-level sound
// switch. The routines are started by their callers on an object that lives for the
// whole run.
#pragma once

#include <string>

#include "engine/routine/routine.h"

class AudioManager {
 public:
  static void SetMusicTo(float to);
  static void SetGameAudioTo(float to);
  // Fades "MusicVolume" to `to` over length seconds of real time.
  static engine::Routine FadeMusicTo(float to, float length);
  // A missing "audioOn" preference counts as on.
  static bool IsSoundOn();
  static void SetSoundOn();
  static void SetSoundOff();
  static void ToggleSound();
  // Lowers the music and the battle sounds under a jingle, then brings them back.
  static engine::Routine FadeMusicForSound(std::string clipName);
  static engine::Routine AllUpgradedSound();
};
