// What the executable, the headless runner and the tests share: registering every
// component type and content validator of the engine and the game, and adding the
// engine modules (physics, rendering, audio, input, UI) to a new engine.
#pragma once

#include "engine/routine/routine.h"

namespace engine {
class Engine;
}

namespace app {

// Component types and content validators; safe to call more than once.
void RegisterEverything();

// Adds every engine module to a freshly created engine, in frame order.
void InstallModules(engine::Engine& engine);

// Reads the settings and loads the start scene, whose MainManager brings the game up.
// The operation tells whether the start scene loaded.
engine::AsyncOperation StartGame(engine::Engine& engine);

// Forgets the game's static state, as a new process would start (tests restart with it).
void ResetGameState();

}  // namespace app
