// A returning player's game on the main menu, headless on a simulated clock, for the
// benchmarks of menu screens: a first run writes its profile in a fresh data folder, then
// the game starts again on that folder and runs until the main menu is up and every label
// is cached. The folder is removed again afterwards.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "app/main_manager.h"
#include "core/menu/menu_controller.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"

struct MenuUp {
  engine::ManualClock clock{1767225600000};
  std::unique_ptr<engine::Engine> engine;
  std::string dir;

  // folder: the data folder's name under the system's temporary folder.
  explicit MenuUp(const std::string& folder) : dir((std::filesystem::temp_directory_path() / folder).string()) {
    app::RegisterEverything();
    std::filesystem::remove_all(dir);
    app::ResetGameState();
    engine::Files::SetDataDir(dir);
    engine::Prefs::Reload();
    Start(2);
    engine->NotifyQuit();
    engine.reset();
    app::ResetGameState();
    Start(600);
  }
  ~MenuUp() {
    engine->NotifyQuit();
    engine.reset();
    std::filesystem::remove_all(dir);
    app::ResetGameState();
  }
  void Start(int frames) {
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{.clock = &clock, .seed = 7});
    app::LoadContent(*engine, engine::ContentFolder::Find());
    app::InstallModules(*engine);
    engine->GetModule<engine::RenderModule>()->SetBackend(std::make_unique<engine::NullBackend>(1280, 720));
    app::StartGame(*engine);
    for (int i = 0; i < frames; ++i) Frame();
  }
  // The start is done and the main menu loaded, on top of the menu stack.
  static bool OnMainMenu() {
    MainMenu* main = MenuController::GetMenu<MainMenu>();
    return MainManager::instance && MainManager::instance->startRoutineDone && !LoadingScreen::IsLoading && main &&
           MenuController::TopMenu() == main;
  }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine->RunFrame();
  }
};
