// PauseMenu: the in-battle pause screen, opened by the battle HUD's pause button and the
// back key. While it is shown the game is frozen (the time scale is put back to 0 every
// frame, whatever else sets it) and the game's engine and effect sounds are silent
// (-80 dB); hiding it brings back 0 dB and time scale 1. Resume hides it; the sound
// toggle switches the listener on or off (stored in the preference "audioOn") and its
// picture follows from the next frame; back to the main menu ends the battle and
// reloads into the main menu with the menu music.
#pragma once

#include <string>

#include "core/menu/menu_base.h"

namespace engine {
class Button;
class UiImage;
}  // namespace engine

class PauseMenu : public MenuBase<PauseMenu> {
 public:
  static constexpr float kSilentDb = -80;
  static constexpr float kMusicCrossFadeSeconds = 3;

  engine::Handle<engine::Button> pauseBackToMainButton;
  engine::Handle<engine::Button> resumeButton;
  engine::Handle<engine::Button> pauseSoundToggleButton;
  engine::Handle<engine::UiImage> pauseSoundToggleImage;
  std::string soundOnImage;   // sprite names
  std::string soundOffImage;

  void Resume();
  // Selects Adventure, stops the battle, hides the pause menu and the HUD, and reloads;
  // the reload's finish shows the main menu and cross-fades to the menu music.
  void BackToMainMenu();

  static void Register();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void WireButtons();
  void ShowSoundState();
  bool wired_ = false;
};
