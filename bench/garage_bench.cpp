// The garage's cost, headless, for a returning player on the main menu. Opening it for
// the first time builds its showcase (camera, backdrops and the ten tank bodies with
// their weapons) and draws the first frame (goal 30 ms CPU); opening it again only
// refreshes it; its steady frame with the carousel settled and the stat bars still
// (goal 0.5 ms CPU) runs the per-frame upkeep of the upgrade area, the video timer and
// the ten showcase tanks.
#include <benchmark/benchmark.h>

#include "bench/menu_up.h"
#include "core/menu/menu_controller.h"
#include "menus/garage/garage_menu.h"

namespace {

void BM_OpenGarageFirstTime(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<MenuUp>("treadfire-bench-garage");
    state.ResumeTiming();
    MenuController::ShowMenu<GarageMenu>();
    game->Frame();
    state.PauseTiming();
    state.counters["tanks"] = GarageMenu::instance ? GarageMenu::instance->ShowcaseCount() : 0;
    game.reset();
    state.ResumeTiming();
  }
}

void BM_ReopenGarage(benchmark::State& state) {
  MenuUp game("treadfire-bench-garage");
  MenuController::ShowMenu<GarageMenu>();
  for (int i = 0; i < 10; ++i) game.Frame();
  for (auto _ : state) {
    state.PauseTiming();
    MenuController::HideMenu<GarageMenu>();
    game.Frame();
    state.ResumeTiming();
    MenuController::ShowMenu<GarageMenu>();
    game.Frame();
  }
}

void BM_GarageFrame(benchmark::State& state) {
  MenuUp game("treadfire-bench-garage");
  MenuController::ShowMenu<GarageMenu>();
  for (int i = 0; i < 300; ++i) game.Frame();  // the demo shot is over, the bars have settled
  for (auto _ : state) game.Frame();
}

}  // namespace

BENCHMARK(BM_OpenGarageFirstTime)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenGarage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);
