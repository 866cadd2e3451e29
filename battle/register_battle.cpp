#include "battle/register_battle.h"

#include "battle/bosses/boss_intro_settings.h"
#include "battle/controller/tank_game.h"
#include "battle/gameover/game_end_menu.h"
#include "battle/hud/arena_player_hud.h"
#include "battle/hud/game_menu.h"
#include "battle/hud/revive_popup.h"
#include "battle/input/touch_button.h"
#include "battle/input/touch_screen_controller.h"
#include "battle/level/theme.h"
#include "battle/projectiles/bullet_container.h"

void RegisterBattleComponents() {
  BulletContainer::Register();
  TankGame::Register();
  BossIntroSettings::Register();
  Theme::Register();
  ParallaxLayer::Register();
  TouchButton::Register();  // after the UI's Button, whose properties it takes over
  TouchScreenController::Register();
  GameMenu::Register();
  ArenaPlayerHUD::Register();
  RevivePopup::Register();
  GameEndMenu::Register();
}
