#include "app/game_setup.h"

#include "engine/scene/templates.h"

namespace app {

void RegisterEverything() {
  engine::RegisterEngineContent();
}

}  // namespace app
