// The road between the menus and the battle. It holds what start-up and the battle ask
// of it (it answers the profile's OnLoadMenu and OnLoadingProgress): the loading
// progress, the load of the "Menu" scene and the menu-loaded flag, the swap of the
// battle scene and the loading screen's fades. It draws nothing.
#pragma once

#include <functional>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

class LoadingScreen : public engine::Component {
 public:
  static inline engine::Handle<LoadingScreen> instance;
  // A routine the caller starts on its own object: waits until the loading screen
  // exists, then adds value to the progress, clamped to 0..1.
  static engine::Routine AddProgress(float value);
  // Starts loading the "Menu" scene additively and returns at once; MenuLoaded turns
  // true when the load has finished.
  static void LoadMenu();
  // Ends once no load is running (IsLoading false).
  static engine::Routine WhileLoading();
  static inline bool MenuLoaded = false;
  // Swaps the battle scene "Game" unless a swap runs: unloads it when loaded, then loads
  // it again when TankGame::Running is set. onFinish runs right after the swap.
  static void ReloadGame(std::function<void()> onFinish);
  // The loading screen's opacity from 0 to 1 (FadeIn) or 1 to 0 (FadeOut) over 0.25 s
  // of real time.
  static engine::Routine FadeIn();
  static engine::Routine FadeOut();
  static inline bool IsLoading = false;
  static inline bool loadingReported = false;  // the publisher hears of the first load only
  float progress = 0;
  float opacity = 0;

 protected:
  void Awake() override { instance = this; }

 private:
  engine::Routine ReloadRoutine(std::function<void()> onFinish);
  static engine::Routine Fade(float from, float to);
};
