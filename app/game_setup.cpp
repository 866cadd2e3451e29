#include "app/game_setup.h"

#include "engine/engine.h"
#include "engine/scene/templates.h"

namespace app {

void RegisterEverything() {
  engine::RegisterEngineContent();
}

void InstallModules(engine::Engine& engine) {
  (void)engine;
}

}  // namespace app
