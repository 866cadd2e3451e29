// GameMenu: the battle HUD, a screen of the menu stack shown while a battle runs. It
// carries the on-screen battle controls (TouchScreenController with its four buttons)
// and, when enabled, hands them to the battle controller as an input source. The battle
// also reaches into it for a few things: the coin flight of a kill or a pick-up, the
// groups it hides when a boss dies, and the classic stage-cleared banner.
#pragma once

#include "battle/input/touch_screen_controller.h"
#include "core/menu/menu_base.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

class GameMenu : public MenuBase<GameMenu> {
 public:
  engine::Handle<TouchScreenController> touchScreenController;
  // Boss name and health bar; hidden when a boss dies.
  engine::Handle<engine::GameObject> bossContainer;
  // The HUD parts hidden while a boss is introduced or has just died.
  engine::Handle<engine::GameObject> otherThanBossContainer;
  // The classic mode's stage-cleared banner.
  engine::Handle<engine::GameObject> classicStageClearedContainer;
  // Where flying coins land, as a viewport point of the screen.
  engine::Vec3 coinPositionViewport{0.08f, 0.93f, 0};

  // Flies count coins from the world position of `from` (seen by the first in-game
  // camera) to the HUD's coin place; nothing while no HUD is up.
  static void AnimateGameCoins(int count, engine::Transform* from);
  // Shows the classic banner when it is hidden and hides it when it is shown.
  engine::Routine ToggleStageClearedText();

  static void Register();

 protected:
  void OnEnable() override;
};
