// The battle's per-frame cost, headless: the battle scene with its level, one player
// tank driving right over the ground, the controller's dispatch, terrain upkeep, parallax,
// camera and physics (goal: at most 0.2 ms of the 16.7 ms frame budget); and one rebuild
// of the ground band, its mask and its collider (goal: at most 0.3 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "battle/input/base_controller.h"
#include "battle/level/theme.h"
#include "core/player/player_data_manager.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene.h"
#include "vehicles/tank_container.h"

namespace {

// Holds the throttle to the right every frame, as the right button would.
struct DriveRight : BaseController {
 protected:
  void Update() override { DoMove(-1); }
};

struct Battle {
  engine::ManualClock clock;
  std::unique_ptr<engine::Engine> engine;

  Battle() {
    app::RegisterEverything();
    app::ResetGameState();
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{.clock = &clock});
    app::InstallModules(*engine);
    if (auto* render = engine->GetModule<engine::RenderModule>())
      render->SetBackend(std::make_unique<engine::NullBackend>(1280, 720));
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    TankGame::Running = true;
    engine->scenes().LoadSceneAsync("Game");
    for (int i = 0; i < 5 && !TankGame::instance; ++i) Frame();
    TankGame::AddPlayerController(engine::GameObject::Create("Throttle")->AddComponent<DriveRight>());
    for (int i = 0; i < 120 && !(TankGame::instance && TankGame::instance->playerTankContainer); ++i) Frame();
    for (int i = 0; i < 60; ++i) Frame();
  }
  ~Battle() {
    engine->NotifyQuit();
    TankGame::Running = false;
  }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine->RunFrame();
  }
};

void BM_BattleFrame(benchmark::State& state) {
  Battle battle;
  if (!TankGame::instance || !TankGame::instance->playerTankContainer) {
    state.SkipWithError("the battle did not start");
    return;
  }
  for (auto _ : state) battle.Frame();
  state.counters["playerX"] = TankGame::instance->playerTankContainer->transform().position().x;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

void BM_GroundRebuild(benchmark::State& state) {
  Battle battle;
  TankGame* game = TankGame::instance.Get();
  if (!game || !game->theme) {
    state.SkipWithError("the battle did not start");
    return;
  }
  float x = 0;
  for (auto _ : state) {
    x += 2.5f;  // a new stretch each time: exact heights, no cache hits
    game->UpdateGroundMesh(x);
  }
  state.counters["columns"] = static_cast<double>(game->groundGenerationSettings.groundPrecision);
}
BENCHMARK(BM_GroundRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
