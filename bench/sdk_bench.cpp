// A main-menu frame with a rewarded video in flight (the desktop host's sponsor screen
// counting down over the main menu) and 10 analytics events logged in it: engine events
// and publisher events, each also appended to analytics.jsonl, whose writer thread puts
// them on disk off the frame. Goal: at most 20 µs of processor time a frame, headless.
// The argument is the number of events a frame (10; 0 gives the frame alone).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_setup.h"
#include "bench/menu_up.h"
#include "menus/sponsor/desktop_channel_host.h"
#include "menus/sponsor/sponsor_screen.h"
#include "services/analytics/analytics_file.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/pelmar_analytics.h"
#include "services/sdk/sdk.h"

namespace {

void AskVideo() {
  SDK::Instance()->Video(AReward::ADStructure([](bool, int) {}, AReward::ADtype::Vides, 0));
}

// The desktop host of the SDK bridge while it lives (the sponsor screen plays the videos).
struct DesktopHost {
  DesktopHost() { SDK::SetHost(std::make_shared<DesktopChannelHost>()); }
  ~DesktopHost() { SDK::SetHost(nullptr); }
};

void BM_MenuFrameWithAVideoInFlightAndTenEvents(benchmark::State& state) {
  app::RegisterEverything();
  DesktopHost host;
  MenuUp game("treadfire-bench-sdk");
  if (!MenuUp::OnMainMenu()) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  AskVideo();
  game.Frame();
  for (auto _ : state) {
    if (!SponsorScreen::instance || SponsorScreen::instance->playing().empty()) AskVideo();
    for (int i = 0; i < state.range(0) / 2; ++i) {
      TankAnalytics::BoosterCardsRewarded("cobraAirstrike", i);
      PelmarAnalyticsManager::LogEvent(PelmarLogType::Event, "shop_click", "gems");
    }
    game.Frame();
  }
  AnalyticsFile::Flush();
}

}  // namespace

BENCHMARK(BM_MenuFrameWithAVideoInFlightAndTenEvents)->Arg(10)->Arg(0)->Unit(benchmark::kMicrosecond);
