// GameMenu: the battle HUD, a screen of the menu stack shown while a battle runs. It
// carries the on-screen battle controls (TouchScreenController with its four buttons)
// and, when enabled, hands them to the battle controller as an input source.
#pragma once

#include "battle/input/touch_screen_controller.h"
#include "core/menu/menu_base.h"

class GameMenu : public MenuBase<GameMenu> {
 public:
  engine::Handle<TouchScreenController> touchScreenController;

  static void Register();

 protected:
  void OnEnable() override;
};
