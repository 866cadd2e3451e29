// The rating and privacy prompts over the main menu, headless on a simulated clock (goal:
// opening one at most 8 ms CPU; a steady frame with it up at most 20-50 µs of its own):
// BM_PromptOpen times the show and the first frame that lays it out and renders its
// texts; BM_PromptFrame/1 is a steady menu frame with the privacy popup up (which sets
// the time scale every frame), BM_PromptFrame/0 the same frame without it.
#include <benchmark/benchmark.h>

#include "bench/headless_game.h"
#include "core/menu/menu_controller.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "menus/popups/rating_popups.h"
#include "vehicles/tank_container.h"

namespace {

// A first run in a fresh data folder, through its first battle back to the main menu.
struct MenusUp : HeadlessGame {
  bool ok = false;
  MenusUp() : HeadlessGame("treadfire-bench-prompts") {
    app::StartGame(*engine);
    for (int i = 0; i < 900 && !(TankGame::instance && TankGame::instance->playerTankContainer); ++i) Frame();
    TankGame::AbortToMenu();
    for (int i = 0; i < 600 && !ok; ++i) {
      Frame();
      MainMenu* main = MenuController::GetMenu<MainMenu>();
      ok = !LoadingScreen::IsLoading && main && MenuController::TopMenu() == main;
    }
    for (int i = 0; i < 120; ++i) Frame();
  }
};

void BM_PromptOpen(benchmark::State& state) {
  MenusUp menus;
  if (!menus.ok) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  for (auto _ : state) {
    MenuController::ShowMenu<RatingPopup>();
    menus.Frame();
    state.PauseTiming();
    MenuController::HideMenu<RatingPopup>();
    menus.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PromptOpen)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_PromptFrame(benchmark::State& state) {
  MenusUp menus;
  if (!menus.ok) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  if (state.range(0) != 0) MenuController::ShowMenu<PrivacyPolicyPopup>();
  for (int i = 0; i < 30; ++i) menus.Frame();
  for (auto _ : state) menus.Frame();
  if (state.range(0) != 0) MenuController::HideMenu<PrivacyPolicyPopup>();
}
BENCHMARK(BM_PromptFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
