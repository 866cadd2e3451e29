// The road between the menus and the battle. It holds what start-up asks of it (it
// answers the profile's OnLoadMenu and OnLoadingProgress): the loading progress, the
// load of the "Menu" scene and the menu-loaded flag. It draws nothing.
#pragma once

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
  static inline bool IsLoading = false;
  static inline bool loadingReported = false;  // the publisher hears of the first load only
  float progress = 0;

 protected:
  void Awake() override { instance = this; }
};
