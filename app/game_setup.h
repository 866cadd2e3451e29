// What the executable, the headless runner and the tests share: registering every
// component type of the engine and the game, loading a new engine's content, and
// adding the engine modules (physics, rendering, audio, input, UI) to it.
//
//   engine::Engine engine;
//   app::LoadContent(engine, engine::ContentFolder::Find(argv0));
//   app::InstallModules(engine);   // the modules read their settings from the content
#pragma once

#include <string>

#include "engine/routine/routine.h"

namespace engine {
class Content;
class ContentFolder;
class Engine;
}  // namespace engine

namespace app {

// Component types; safe to call more than once.
void RegisterEverything();

// The game's kinds of content (its settings, sound table and catalogue), added to a
// registry that has the engine's own.
void AddGameContent(engine::Content& content);

// Adds the game's kinds to the engine's registry and loads it from the folder; every
// problem is logged. False when there was any.
bool LoadContent(engine::Engine& engine, const engine::ContentFolder& folder);

// Adds every engine module to a freshly created engine whose content is loaded, in
// frame order.
void InstallModules(engine::Engine& engine);

// Reads the settings, starts the embedded game server when the settings ask for it and
// loads the start scene, whose MainManager brings the game up; startScene (when given)
// receives that load, which tells whether the start scene loaded.
// Refuses (false, with the reason logged as an error and in whyNot) when the save
// scramble strings in settings.json cannot be read: nothing is loaded or written then.
bool StartGame(engine::Engine& engine, std::string* whyNot = nullptr, engine::AsyncOperation* startScene = nullptr);

// The game ends (its window closed, SIGTERM or SIGINT, the end of a headless run): the
// profile, with everything this start changed in memory (its session count among it),
// is saved as every save is, replacing its file durably. Nothing when no profile was
// loaded.
void SaveProfileAtQuit();

// Forgets the game's static state, as a new process would start (tests restart with it).
void ResetGameState();

}  // namespace app
