/*
 * Translates scene object events and button clicks into calls on the SDK facade. Each call fetches
 * the SDK through Instance() and does nothing without one, except that the two channel buttons
 * then hide themselves. Those buttons publish a static handle in Awake so that SDK start-up can
 * switch them. AudioAdaper works apart from the SDK, on the engine's listener volume.
 */
#include "services/sdk/sdk_components.h"

#include "engine/audio/audio_module.h"
#include "engine/scene/templates.h"
#include "services/sdk/sdk.h"

void bannerControl::OnEnable() {
  if (SDK* sdk = SDK::Instance()) sdk->Banner("0");
}
void bannerControl::OnDisable() {
  if (SDK* sdk = SDK::Instance()) sdk->Banner("2");
}

void InsterControl::OnEnable() {
  if (SDK* sdk = SDK::Instance()) sdk->Inters();
}

void navdioControl::OnEnable() {
  if (SDK* sdk = SDK::Instance()) sdk->NativeAd("show");
}
void navdioControl::OnDisable() {
  if (SDK* sdk = SDK::Instance()) sdk->NativeAd("hide");
}

void openGame::Awake() { instance = this; }
void openGame::OnDestroy() {
  // Only the button the handle names may clear it, so destroying an older one leaves a newer one
  // registered.
  if (instance.Get() == this) instance.Reset();
}
void openGame::OnEnable() {
  SDK* sdk = SDK::Instance();
  // Asked on every enable, so a screen that reactivates the button cannot show it on the wrong
  // channel.
  if (!sdk || !sdk->OpenGame()) gameObject().SetActive(false);
}
void openGame::SwitchOpenGame(bool on) { gameObject().SetActive(on); }
void openGame::Click_Game() {
  if (SDK* sdk = SDK::Instance()) sdk->OpenMoreGame();
}

void Contanct::Awake() { instance = this; }
void Contanct::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}
void Contanct::OnEnable() {
  SDK* sdk = SDK::Instance();
  if (!sdk || !sdk->Contact()) gameObject().SetActive(false);
}
void Contanct::SwitchContanct(bool on) { gameObject().SetActive(on); }

void openProtocol::OpenProtocol() {
  if (SDK* sdk = SDK::Instance()) sdk->OpenProtocol();
}

void AudioAdaper::Pause() {
  engine::AudioModule* audio = engine::AudioModule::Current();
  // A second Pause must not get past here: it would save the muted 0 over the real volume, and
  // Reset would restore silence.
  if (!audio || paused_) return;
  volume_ = audio->listenerVolume();
  audio->SetListenerVolume(0);
  paused_ = true;
}

void AudioAdaper::Reset() {
  engine::AudioModule* audio = engine::AudioModule::Current();
  if (!paused_) return;
  // Cleared even when no audio module exists, so a later Pause can work again; the volume is
  // restored only if there is one.
  paused_ = false;
  if (audio) audio->SetListenerVolume(volume_);
}

void RegisterSdkComponents() {
  using engine::ComponentRegistry;
  // SDK registers itself because it also exposes fields; the others need just a name.
  SDK::Register();
  ComponentRegistry::Register<MarReceive>("MarReceive");
  ComponentRegistry::Register<bannerControl>("bannerControl");
  ComponentRegistry::Register<InsterControl>("InsterControl");
  ComponentRegistry::Register<navdioControl>("navdioControl");
  ComponentRegistry::Register<openGame>("openGame");
  ComponentRegistry::Register<Contanct>("Contanct");
  ComponentRegistry::Register<openProtocol>("openProtocol");
}
