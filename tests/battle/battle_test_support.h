// Small fixtures of the battle tests: a headless game with a battle controller on a plain
// object (its start routine never runs unless frames are run), an editable copy of the
// shipped catalogue, and a player tank made from the first catalogue tank's template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "tests/support/harness.h"
#include "vehicles/tank_container.h"

namespace battle_test {

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue = std::make_shared<Variables>(Variables::instance());
    Install();
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    TankGame::SelectedLevel = 0;
    object = engine::GameObject::Create("Game");
    tankGame = object->AddComponent<TankGame>();
    tankGame->groundGenerationSettings = catalogue->adventureGenerationSettings;
  }
  void TearDown() override {
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    TankGame::Running = false;
    Variables::SetInstance(nullptr);
  }

  // Makes later edits of `catalogue` the catalogue the battle reads.
  void Install() { Variables::SetInstance(catalogue); }

  // One term of the ground alone, for exact expectations.
  void OnlyHill(Variables::Hill hill) {
    catalogue->levels[0].hills = {hill};
    Install();
  }

  // A tank body of the first catalogue tank at (x, y), made the player's vehicle.
  TankContainer* AddPlayer(float x, float y) {
    const Tank& tank = catalogue->tanks.front();
    engine::GameObject* g = engine::Templates::Instantiate(tank.prefab, &object->transform(), {x, y, 0}, 0);
    TankContainer* body = g ? g->GetComponent<TankContainer>() : nullptr;
    if (body) body->SetStats(tank.GetProgression(0, 14));
    tankGame->playerTankContainer = body;
    return body;
  }

  testing_support::TestGame game;
  std::shared_ptr<Variables> catalogue;
  engine::GameObject* object = nullptr;
  TankGame* tankGame = nullptr;
};

}  // namespace battle_test

namespace battle_test {

// The battle scene "Game" loaded on its own (no menus): its start routine swaps in the
// level scene of the mode and, with Running set, spawns the player's tank.
class BattleSceneTest : public ::testing::Test {
 protected:
  void Load(GameMode mode, bool running) {
    PlayerDataManager::SelectedGameMode = mode;
    TankGame::SelectedLevel = 0;
    TankGame::Running = running;
    engine::SceneManager::Current().LoadSceneAsync("Game");
    ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->theme; }, 20));
    tankGame = TankGame::instance.Get();
    if (running) {
      ASSERT_TRUE(game.RunUntil([this] { return tankGame->playerTankContainer.IsAlive(); }, 10));
    }
  }
  void TearDown() override {
    TankGame::Running = false;
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  }
  TankContainer* Player() const { return tankGame->playerTankContainer.Get(); }

  testing_support::TestGame game;
  TankGame* tankGame = nullptr;
};

}  // namespace battle_test
