// A main-menu frame with a rewarded video in flight (the desktop host's sponsor screen
// counting down over the main menu) and 10 analytics events logged in it: engine events
// and publisher events, each also appended to analytics.jsonl, whose writer thread puts
// them on disk off the frame. Goal: at most 20 µs of processor time a frame, headless.
// The argument is the number of events a frame (10; 0 gives the frame alone).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "core/menu/menu_controller.h"
#include "app/main_manager.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "menus/sponsor/desktop_channel_host.h"
#include "menus/sponsor/sponsor_screen.h"
#include "services/analytics/analytics_file.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/pelmar_analytics.h"
#include "services/sdk/sdk.h"

namespace {

struct MenuGame {
  engine::ManualClock clock;
  std::unique_ptr<engine::Engine> engine;

  void Start(const engine::ContentFolder& folder) {
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{.clock = &clock, .seed = 1});
    app::LoadContent(*engine, folder);
    app::InstallModules(*engine);
    engine->GetModule<engine::RenderModule>()->SetBackend(std::make_unique<engine::NullBackend>(1280, 720));
    app::StartGame(*engine);
  }
  void Stop() {
    if (!engine) return;
    engine->NotifyQuit();
    engine.reset();
  }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine->RunFrame();
  }
  template <class F> bool RunUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frame();
    return done();
  }
};

bool InMainMenu() {
  MainMenu* main = MenuController::GetMenu<MainMenu>();
  return MainManager::instance && MainManager::instance->startRoutineDone && !LoadingScreen::IsLoading && main &&
         MenuController::TopMenu() == main;
}

void AskVideo() {
  SDK::Instance()->Video(AReward::ADStructure([](bool, int) {}, AReward::ADtype::Vides, 0));
}

void BM_MenuFrameWithAVideoInFlightAndTenEvents(benchmark::State& state) {
  app::RegisterEverything();
  SDK::SetHost(std::make_shared<DesktopChannelHost>());
  engine::ContentFolder folder = engine::ContentFolder::Find();
  std::string dir = (std::filesystem::temp_directory_path() / "treadfire-bench-sdk").string();
  std::filesystem::remove_all(dir);
  app::ResetGameState();
  engine::Files::SetDataDir(dir);
  engine::Prefs::Reload();
  MenuGame game;
  // A returning player: the first run writes the profile, the second start ends in the menu.
  game.Start(folder);
  game.Frame();
  game.Frame();
  game.Stop();
  app::ResetGameState();
  game.Start(folder);
  if (!game.RunUntil(InMainMenu, 1200)) {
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
  game.Stop();
  SDK::SetHost(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_MenuFrameWithAVideoInFlightAndTenEvents)->Arg(10)->Arg(0)->Unit(benchmark::kMicrosecond);
