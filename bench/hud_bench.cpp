// The battle HUD's per-frame cost during a fight, headless (goal: at most 0.3 ms with its
// texts cached): the started game with an adventure battle, points scored every quarter
// second (a burst counting up on the score text), coins arriving on the counter, the
// reload gauge and the stage bar moving; the HUD's texts are rendered when they change,
// as drawing them would. BM_HudFrame/1 runs that frame with the HUD on the menu stack,
// BM_HudFrame/0 the same frame with the HUD hidden: the difference is the HUD's share.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "bench/headless_game.h"
#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "vehicles/tank_container.h"

namespace {

// A first run in a fresh data folder: its start-up goes straight into an adventure battle.
struct StartedBattle : HeadlessGame {
  StartedBattle() : HeadlessGame("treadfire-bench-hud") {
    app::StartGame(*engine);
    for (int i = 0; i < 900 && !(TankGame::instance && TankGame::instance->playerTankContainer); ++i) Frame();
    for (int i = 0; i < 60; ++i) Frame();
  }
};

void BM_HudFrame(benchmark::State& state) {
  StartedBattle battle;
  TankGame* game = TankGame::instance.Get();
  GameMenu* hud = GameMenu::instance.Get();
  if (!game || !game->playerTankContainer || !hud) {
    state.SkipWithError("the battle did not start");
    return;
  }
  TankContainer* player = game->playerTankContainer.Get();
  TankProgression::Stats stats = player->Stats();
  stats.health = 1e9f;
  player->SetStats(stats);
  const bool shown = state.range(0) != 0;
  if (!shown) MenuController::HideMenu<GameMenu>();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    if (frame % 15 == 0) TankGame::OnScoreAdded.Invoke(7);
    if (frame % 20 == 0 && shown) hud->coinsText->Tick(1);
    player->ReloadTime = static_cast<float>(frame % 90) / 90.0f * stats.reloadTime;
    game->enemiesKilled = (frame / 30) % 8;
    battle.Frame();
    if (shown)
      for (engine::Text* text : {hud->scoreText.Get(), hud->highscoreText.Get()})
        if (text) benchmark::DoNotOptimize(text->Rendered());
  }
  state.counters["score"] = hud->score;
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
