// Fixtures of the battle HUD, pause, revive and game-over tests: the game as started by
// a returning player (start scene, menus) with a battle of a mode begun through the battle harness, the
// HUD on the menu stack, and the UI driver on it.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/battle_harness.h"
#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/audio/audio_module.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "tests/support/harness.h"
#include "tests/support/returning_player.h"
#include "tests/support/ui_driver.h"
#include "vehicles/tank_container.h"

namespace hud_test {

class StartedBattle : public ::testing::Test {
 protected:
  void TearDown() override {
    TankGame::Running = false;
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    engine::Time::SetTimeScale(1);
  }
  // Starts the game and a battle of the mode; true once the player's tank is up (PvE)
  // or the battle scene and HUD are (the arena modes, which need no opponents here).
  void Begin(GameMode mode = GameMode::Adventure) {
    ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
    BattleHarness::Start(game.engine(), mode, {});
    if (mode == GameMode::Adventure || mode == GameMode::Classic || mode == GameMode::BossRush) {
      ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->playerTankContainer; }, 900));
    } else {
      ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && GameMenu::instance &&
                                            GameMenu::instance->isActiveAndEnabled(); }, 900));
    }
    tankGame = TankGame::instance.Get();
    hud = GameMenu::instance.Get();
    ASSERT_NE(hud, nullptr);
    game.RunFrames(2);
  }
  void PressBack() { ui.PressKey(engine::Key::Escape); }
  float GameAudioDb() {
    float db = 0;
    engine::AudioModule::Current()->mixer().GetFloat("EffectsVolume", db);
    return db;
  }
  // The path of a node of a screen on the menu stack ("GameMenu/Pause").
  static std::string Screen(const std::string& path) { return "Menu/MenuCanvas/Container/" + path; }
  bool Press(const std::string& path) { return ui.Press(Screen(path)); }

  testing_support::TestGame game;
  testing_support::UiDriver ui{game};
  TankGame* tankGame = nullptr;
  GameMenu* hud = nullptr;
};

}  // namespace hud_test
