// The main menu's steady frame with both progress chests full and animating (the light
// streak sweeping and the shake) and the video chest counting down on every physics
// step. Goal: at most 20 µs of processor time a frame, headless. BM_MainMenuChestFrame/1
// runs that frame, /0 the same frame with the chest row hidden: the difference is the
// chest buttons' share.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "app/main_manager.h"
#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/save/tank_prefs.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/chest_buttons.h"
#include "menus/main/main_menu.h"
#include "services/sdk/pelmar_ad_manager.h"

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

void BM_MainMenuChestFrame(benchmark::State& state) {
  app::RegisterEverything();
  engine::ContentFolder folder = engine::ContentFolder::Find();
  std::string dir = (std::filesystem::temp_directory_path() / "treadfire-bench-chests").string();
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
  MainMenu* menu = MenuController::GetMenu<MainMenu>();
  const Variables& v = Variables::instance();
  TankPrefs::SetInt("chestProgressPvp", v.GetChestPointsNeeded(ChestProgressionType::Pvp));
  TankPrefs::SetInt("chestProgressAdventure", 2 * v.GetChestPointsNeeded(ChestProgressionType::Adventure));
  menu->UpdatePlayMenu(true);
  menu->videoChest->gameObject().SetActive(true);
  PelmarAdManager::Instance()->SetVideoChestNextOpenTime();
  const bool shown = state.range(0) != 0;
  if (!shown) menu->pvpChest->transform().parent()->gameObject().SetActive(false);
  for (int i = 0; i < 120; ++i) game.Frame();
  for (auto _ : state) game.Frame();
  state.counters["loops"] = menu->pvpChest->loopStarts() + menu->adventureChest->loopStarts();
  game.Stop();
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_MainMenuChestFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
