// PauseMenu: the in-battle pause screen, opened by the battle HUD's pause button and the
// back key. While it is shown the game is frozen (time scale held at 0) and the game's
// sounds are silent (−80 dB); hiding it brings back 0 dB and time scale 1. Resume hides
// it; resign ends the battle, hides the HUD and reloads into the main menu.
#pragma once

#include "core/menu/menu_base.h"
#include "engine/ui/button.h"

class PauseMenu : public MenuBase<PauseMenu> {
 public:
  static constexpr float kSilentDb = -80;

  engine::Handle<engine::Button> resumeButton;
  engine::Handle<engine::Button> resignButton;

  void Resume();
  void Resign();

  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};
