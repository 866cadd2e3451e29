// The rating and privacy prompts over the main menu, headless on a simulated clock (goal:
// opening one at most 8 ms CPU; a steady frame with it up at most 20-50 µs of its own):
// BM_PromptOpen times the show and the first frame that lays it out and renders its
// texts; BM_PromptFrame/1 is a steady menu frame with the privacy popup up (which sets
// the time scale every frame), BM_PromptFrame/0 the same frame without it.
#include <benchmark/benchmark.h>

#include "bench/menu_up.h"
#include "core/menu/menu_controller.h"
#include "menus/popups/rating_popups.h"

namespace {

void BM_PromptOpen(benchmark::State& state) {
  MenuUp menus("treadfire-bench-prompts");
  if (!MenuUp::OnMainMenu()) {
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
  MenuUp menus("treadfire-bench-prompts");
  if (!MenuUp::OnMainMenu()) {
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
