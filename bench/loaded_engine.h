// An engine with the shipped content loaded, for benchmarks of game code that reads
// the catalogue or other content.
#pragma once

#include "app/game_setup.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"

struct LoadedEngine {
  engine::ManualClock clock;
  engine::Engine engine{{.clock = &clock}};
  LoadedEngine() {
    app::RegisterEverything();
    app::LoadContent(engine, engine::ContentFolder::Find());
  }
};
