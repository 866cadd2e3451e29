// The small scene components of the channel SDK bridge, each placed on a screen object:
// banner, interstitial and native-ad triggers that act when their object is enabled or
// disabled, the channel-dependent more-games and contact buttons, and the protocol
// button. AudioAdaper pauses the game's audio around an ad.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class bannerControl : public engine::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class InsterControl : public engine::Component {
 protected:
  void OnEnable() override;
};

class navdioControl : public engine::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// The more-games button: shown only on the channel that has a more-games page.
class openGame : public engine::Component {
 public:
  static inline engine::Handle<openGame> instance;
  void SwitchOpenGame(bool on);
  void Click_Game();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

// The contact button: hidden on the channels that have no contact page.
class Contanct : public engine::Component {
 public:
  static inline engine::Handle<Contanct> instance;
  void SwitchContanct(bool on);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

class openProtocol : public engine::Component {
 public:
  void OpenProtocol();
};

// The game's audio, paused and resumed around an ad: the listener is muted, and the
// volume it had comes back with Reset.
class AudioAdaper {
 public:
  static void Pause();
  static void Reset();
  static bool Paused() { return paused_; }

 private:
  static inline bool paused_ = false;
  static inline float volume_ = 1;
};

void RegisterSdkComponents();
