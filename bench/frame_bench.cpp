// The cost of a frame of the whole game: a steady main menu, headless, on the simulated
// clock (goal: 20 µs a frame). The game starts as `treadfire --headless` does and runs
// ten seconds first, so the menu is up and every label is cached.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/game_setup.h"
#include "engine/content/content.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"

namespace {

void BM_SteadyHeadlessMenuFrame(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "treadfire-bench-menu").string();
  std::filesystem::remove_all(dir);
  app::RegisterEverything();
  app::ResetGameState();
  engine::Files::SetDataDir(dir);
  engine::Prefs::Reload();
  {
    engine::ManualClock clock(1767225600000);
    engine::Engine engine({.clock = &clock, .seed = 7});
    app::LoadContent(engine, engine::ContentFolder::Find());
    app::InstallModules(engine);
    engine.GetModule<engine::RenderModule>()->SetBackend(std::make_unique<engine::NullBackend>(1280, 720));
    if (!app::StartGame(engine)) {
      state.SkipWithError("the game did not start");
      return;
    }
    for (int i = 0; i < 600; ++i) {
      clock.Advance(1.0 / 60);
      engine.RunFrame();
    }
    for (auto _ : state) {
      clock.Advance(1.0 / 60);
      engine.RunFrame();
    }
    engine.NotifyQuit();
  }
  app::ResetGameState();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SteadyHeadlessMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
