/*
 * Sets mixer volumes in decibels and switches the sound on and off, keeping no state of its own:
 * the levels live in the current audio module's mixer and the switch in the preferences. Without
 * an audio module the mixer calls do nothing.
 */
#include "core/audio/audio_manager.h"

#include "core/audio/audio_map.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/storage/preferences.h"

namespace {
engine::AudioMixer* Mixer() {
  engine::AudioModule* m = engine::AudioModule::Current();
  return m ? &m->mixer() : nullptr;
}
}  // namespace

void AudioManager::SetMusicTo(float to) {
  if (auto* m = Mixer()) m->SetFloat("MusicVolume", to);
}

void AudioManager::SetGameAudioTo(float to) {
  if (auto* m = Mixer()) {
    m->SetFloat("EngineVolume", to);
    m->SetFloat("EffectsVolume", to);
  }
}

// Starts from the mixer's present level, or from 0 when it can't be read. The loop stops before t
// / length reaches 1, so the last call lands exactly on the target; a length of 0 jumps there at
// once.
engine::Routine AudioManager::FadeMusicTo(float to, float length) {
  float from = 0;
  if (auto* m = Mixer()) {
    if (!m->GetFloat("MusicVolume", from)) from = 0;
  }
  double t = 0;
  while (t < length) {
    SetMusicTo(engine::Mathf::Lerp(from, to, static_cast<float>(t / length)));
    t += engine::Time::unscaledDeltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
  SetMusicTo(to);
}

bool AudioManager::IsSoundOn() { return engine::Prefs::GetInt("audioOn", 1) == 1; }

void AudioManager::SetSoundOff() {
  engine::AudioListener::SetVolume(0);
  engine::Prefs::SetInt("audioOn", 0);
}

void AudioManager::SetSoundOn() {
  engine::AudioListener::SetVolume(1);
  engine::Prefs::SetInt("audioOn", 1);
}

void AudioManager::ToggleSound() {
  if (IsSoundOn()) SetSoundOff();
  else SetSoundOn();
}

engine::Routine AudioManager::FadeMusicForSound(std::string clipName) {
  co_await FadeMusicTo(-20, 0.5f);
  SetGameAudioTo(-20);
  engine::AudioSource* played = AudioMap::PlayClipAt(clipName, {0, 0, 0}, AudioMap::instance().uiMixerGroup, 0);
  // With no clip to play the wait is skipped, but the volumes still come back up.
  if (played) co_await engine::WaitForSeconds{played->clipLength()};
  SetGameAudioTo(0);
  co_await FadeMusicTo(0, 0.5f);
}

engine::Routine AudioManager::AllUpgradedSound() { co_await FadeMusicForSound("tankLevelUp"); }
