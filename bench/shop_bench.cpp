// The shop over the main menu, headless on a simulated clock: opening it (today's offer
// tiles built from their screen file with their card tiles, the video states, the layout
// and the first frame; goal 8 ms CPU) and a frame while its section scroll eases the
// content (goal 50 µs CPU, the whole headless frame).
#include <benchmark/benchmark.h>

#include "bench/menu_up.h"
#include "core/menu/menu_controller.h"
#include "rewards/calendar/reward_calendar_popup.h"
#include "rewards/shop/shop_menu.h"

namespace {

// A returning player on the main menu, the day's calendar taken, with the day's offers made.
struct ShopReady : MenuUp {
  bool ok = false;
  ShopReady() : MenuUp("treadfire-bench-shop") {
    if (RewardCalendarPopup* calendar = MenuController::GetMenu<RewardCalendarPopup>();
        calendar && calendar->isActiveAndEnabled())
      MenuController::HideMenu<RewardCalendarPopup>();
    Frame();
    ok = OnMainMenu() && MenuController::GetMenu<ShopMenu>();
    MenuController::ShowMenu<ShopMenu>();  // today's offers are made and kept
    Frame();
    MenuController::HideMenu<ShopMenu>();
    for (int i = 0; i < 10; ++i) Frame();
  }
};

void BM_OpenShop(benchmark::State& state) {
  ShopReady game;
  if (!game.ok) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  for (auto _ : state) {
    MenuController::ShowMenu<ShopMenu>();
    game.Frame();
    state.PauseTiming();
    MenuController::HideMenu<ShopMenu>();
    game.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenShop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ShopScrollFrame(benchmark::State& state) {
  ShopReady game;
  if (!game.ok) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  MenuController::ShowMenu<ShopMenu>();
  for (int i = 0; i < 30; ++i) game.Frame();
  ShopMenu* shop = MenuController::GetMenu<ShopMenu>();
  bool down = true;
  for (auto _ : state) {
    if (!shop->IsScrolling()) {
      ShopMenu::ScrollToSection(down ? ShopMenu::Section::Coins : ShopMenu::Section::DailyOffers);
      down = !down;
    }
    game.Frame();
  }
  MenuController::HideMenu<ShopMenu>();
}
BENCHMARK(BM_ShopScrollFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
