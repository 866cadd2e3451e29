// What the executable, the headless runner and the tests share: registering every
// component type and content validator of the engine and the game, and adding the
// engine modules (physics, rendering, audio, input, UI) to a new engine.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

// Component types and content validators; safe to call more than once.
void RegisterEverything();

// Adds every engine module to a freshly created engine, in frame order.
void InstallModules(engine::Engine& engine);

// Reads the settings, starts the embedded game server when the settings ask for it and
// loads the start scene, whose MainManager brings the game up.
// Refuses (false, with the reason logged as an error and in whyNot) when the save
// scramble strings in settings.json cannot be read: nothing is loaded or written then.
bool StartGame(engine::Engine& engine, std::string* whyNot = nullptr);

// Forgets the game's static state, as a new process would start (tests restart with it).
void ResetGameState();

}  // namespace app
