#include "battle/register_battle.h"

#include "battle/bosses/boss_intro_settings.h"
#include "battle/controller/tank_game.h"
#include "battle/input/touch_button.h"
#include "battle/input/touch_screen_controller.h"
#include "battle/level/theme.h"

void RegisterBattleComponents() {
  TankGame::Register();
  BossIntroSettings::Register();
  Theme::Register();
  ParallaxLayer::Register();
  TouchButton::Register();  // after the UI's Button, whose properties it takes over
  TouchScreenController::Register();
}
