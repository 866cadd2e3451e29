// The game headless on a simulated clock for benchmarks of whole roads: a fresh data
// folder (removed again afterwards), the shipped content, the game's modules and the
// null display at 1280x720. The benchmark starts its road from here (the start scene, a
// battle scene) and steps it with Frame.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"

struct HeadlessGame {
  engine::ManualClock clock;
  std::unique_ptr<engine::Engine> engine;
  std::string dir;

  // folder: the data folder's name under the system's temporary folder.
  explicit HeadlessGame(const std::string& folder)
      : dir((std::filesystem::temp_directory_path() / folder).string()) {
    app::RegisterEverything();
    std::filesystem::remove_all(dir);
    app::ResetGameState();
    engine::Files::SetDataDir(dir);
    engine::Prefs::Reload();
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{.clock = &clock, .seed = 1});
    app::LoadContent(*engine, engine::ContentFolder::Find());
    app::InstallModules(*engine);
    engine->GetModule<engine::RenderModule>()->SetBackend(std::make_unique<engine::NullBackend>(1280, 720));
  }
  ~HeadlessGame() {
    TankGame::Running = false;
    engine->NotifyQuit();
    engine.reset();
    std::filesystem::remove_all(dir);
    app::ResetGameState();
  }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine->RunFrame();
  }
};
