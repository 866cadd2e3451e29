// Windowed start-up: from starting SDL to the end of the first frame, as the game's
// main loop does it, under SDL's offscreen video driver and its dummy sound card (so a
// sound device opens as on a player's machine). Goal: 200 ms.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "engine/render/render_module.h"
#include "engine/render/sdl_backend.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"

namespace {

void BM_WindowedStartToFirstFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string dir = (std::filesystem::temp_directory_path() / "treadfire-bench-start").string();
  app::RegisterEverything();
  engine::ContentFolder folder = engine::ContentFolder::Find();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    app::ResetGameState();
    engine::Files::SetDataDir(dir);
    engine::Prefs::Reload();
    state.ResumeTiming();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    {
      std::string error;
      auto window = engine::SdlWindowBackend::Open("Treadfire", 1280, 720, error);
      if (!window) {
        state.SkipWithError(error.c_str());
        SDL_Quit();
        break;
      }
      engine::Engine engine({.seed = 1});
      app::LoadContent(engine, folder);
      app::InstallModules(engine);
      engine.GetModule<engine::RenderModule>()->SetBackend(std::move(window));
      app::StartGame(engine);
      engine.RunFrame();
      state.PauseTiming();
      engine.NotifyQuit();
    }
    SDL_Quit();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
  app::ResetGameState();
}
BENCHMARK(BM_WindowedStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
