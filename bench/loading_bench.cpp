// The loading screen's two roads, headless on a simulated clock, in real time: from the
// start of a process on a fresh data folder (engine, content, modules, start scene, the
// start-up load and the first run's chained load) to the first battle frame with the
// player's tank (goal: at most 1 s); and from a battle's end (its reload into the menus)
// to the main menu taking presses, the loading screen faded away (goal: at most 0.5 s;
// the screen's one-second minimum and 0.25 s fade pass on the simulated clock).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "app/main_manager.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "engine/ui/canvas.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "vehicles/tank_container.h"

namespace {

struct Headless {
  engine::ManualClock clock;
  std::unique_ptr<engine::Engine> engine;
  explicit Headless(const engine::ContentFolder& folder) {
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{.clock = &clock, .seed = 1});
    app::LoadContent(*engine, folder);
    app::InstallModules(*engine);
    engine->GetModule<engine::RenderModule>()->SetBackend(std::make_unique<engine::NullBackend>(1280, 720));
    app::StartGame(*engine);
  }
  ~Headless() { engine->NotifyQuit(); }
  // Runs frames until the condition holds; the frames it took, or -1.
  template <class F>
  int RunUntil(F done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return i;
      clock.Advance(1.0 / 60.0);
      engine->RunFrame();
    }
    return done() ? maxFrames : -1;
  }
};

bool BattleFrame() { return TankGame::instance && TankGame::instance->playerTankContainer; }
bool MenuTakesPresses() {
  LoadingScreen* screen = LoadingScreen::instance.Get();
  bool covered = screen && screen->canvasGroup && screen->canvasGroup->gameObject().activeInHierarchy();
  MainMenu* main = MenuController::GetMenu<MainMenu>();
  return !LoadingScreen::IsLoading && !covered && main && MenuController::TopMenu() == main;
}

std::string FreshDir() {
  std::string dir = (std::filesystem::temp_directory_path() / "treadfire-bench-loading").string();
  std::filesystem::remove_all(dir);
  app::ResetGameState();
  engine::Files::SetDataDir(dir);
  engine::Prefs::Reload();
  return dir;
}

void BM_FreshStartToFirstBattleFrame(benchmark::State& state) {
  app::RegisterEverything();
  engine::ContentFolder folder = engine::ContentFolder::Find();
  std::string dir;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    dir = FreshDir();
    state.ResumeTiming();
    {
      Headless game(folder);
      frames = game.RunUntil(BattleFrame, 900);
      state.PauseTiming();
    }
    state.ResumeTiming();
    if (frames < 0) {
      state.SkipWithError("no battle frame");
      break;
    }
  }
  state.counters["frames"] = frames;
  std::filesystem::remove_all(dir);
  app::ResetGameState();
}
BENCHMARK(BM_FreshStartToFirstBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BattleEndToInteractiveMenu(benchmark::State& state) {
  app::RegisterEverything();
  engine::ContentFolder folder = engine::ContentFolder::Find();
  std::string dir = FreshDir();
  {
    Headless game(folder);  // the first run: into its first battle, then the main menu
    if (game.RunUntil([] { return BattleFrame() && !LoadingScreen::IsLoading; }, 900) < 0) {
      state.SkipWithError("no first battle");
      return;
    }
    int frames = 0;
    for (auto _ : state) {
      TankGame::AbortToMenu();  // the battle's end reloads into the menus
      frames = game.RunUntil(MenuTakesPresses, 600);
      state.PauseTiming();
      if (frames < 0) {
        state.SkipWithError("the main menu did not come up");
        break;
      }
      PlayerDataManager::SelectedGameMode = GameMode::Adventure;  // the next battle, untimed
      TankGame::Running = true;
      LoadingScreen::ReloadGame([] {
        MenuController::HideMenu<MainMenu>();
        TankGame::Running = true;
      });
      game.RunUntil([] { return BattleFrame() && !LoadingScreen::IsLoading; }, 900);
      state.ResumeTiming();
    }
    state.counters["frames"] = frames;
  }
  std::filesystem::remove_all(dir);
  app::ResetGameState();
}
BENCHMARK(BM_BattleEndToInteractiveMenu)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
