#include "battle/hud/game_menu.h"

#include "battle/controller/tank_game.h"

void GameMenu::OnEnable() {
  if (TouchScreenController* controls = touchScreenController.Get()) TankGame::AddPlayerController(controls);
}

void GameMenu::Register() {
  MenuBase<GameMenu>::Register("GameMenu").Field("touchScreenController", &GameMenu::touchScreenController);
}
