// A two-against-two arena frame, headless (goal: at most 1 ms): the battle scene with the
// player, the ally and two opponents spawned from records, every tank made too tough to
// die, the player holding the trigger and the three AIs driving and firing. BM_ArenaFrame
// is the whole frame; BM_ArenaAiUpdate is the AI's own share (AIController.Update with the
// frame time, on the same field). The match clock is held at its start while measuring.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "bench/headless_game.h"
#include "battle/arena/arena_match.h"
#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "vehicles/tank_container.h"

namespace {

struct ArenaField : HeadlessGame {
  ArenaField() : HeadlessGame("treadfire-bench-arena") {
    auto data = std::make_shared<ArenaMultiMatchData>();
    const char* tanks[] = {"tank1", "tank3", "tank5"};
    for (int i = 0; i < 3; ++i) {
      Challenge c;
      c.name = "Bench" + std::to_string(i);
      c.tankId = tanks[i];
      c.tankLevel = 5;
      c.rating = c.actualRating = 300 + 200 * i;
      data->arenaPayload.push_back(c);
    }
    PlayerDataManager::ArenaMultiMatchData = data;
    PlayerDataManager::SelectedGameMode = GameMode::Arena2v2;
    TankGame::Running = true;
    engine->scenes().LoadSceneAsync("Game");
    for (int i = 0; i < 600 && !(TankGame::instance && TankGame::instance->arenaIntroDone); ++i) Frame();
    if (TankGame* game = TankGame::instance.Get()) {
      std::vector<Vehicle*> all{game->playerTankContainer.Get()};
      for (auto* side : {&game->arenaAllies, &game->arenaEnemies})
        for (auto& t : *side) all.push_back(t.Get());
      for (Vehicle* v : all)
        if (v) {
          TankProgression::Stats s = v->Stats();
          s.health = 1e9f;
          v->SetStats(s);
        }
    }
    for (int i = 0; i < 120; ++i) Frame();
  }
  bool Ready() const { return TankGame::instance && TankGame::instance->aiController && TankGame::instance->arenaIntroDone; }
};

void BM_ArenaFrame(benchmark::State& state) {
  ArenaField field;
  if (!field.Ready()) {
    state.SkipWithError("the arena match did not start");
    return;
  }
  TankGame* game = TankGame::instance.Get();
  for (auto _ : state) {
    if (TankContainer* p = game->playerTankContainer.Get()) p->Shoot(true);
    game->arenaMatch->time = 0;  // the clock never runs out while measuring
    field.Frame();
  }
  state.counters["bullets"] = static_cast<double>(game->bullets.size());
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMicrosecond);

void BM_ArenaAiUpdate(benchmark::State& state) {
  ArenaField field;
  if (!field.Ready()) {
    state.SkipWithError("the arena match did not start");
    return;
  }
  AIController* ai = TankGame::instance->aiController.get();
  int frame = 0;
  for (auto _ : state) {
    ai->Update(1.0f / 60.0f);
    if (++frame % 8 == 0) {
      state.PauseTiming();
      TankGame::instance->arenaMatch->time = 0;
      field.Frame();  // the field moves on, as between two frames
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ArenaAiUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
