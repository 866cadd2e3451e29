// The road between the menus and the battle. This is the part start-up needs: the
// loading progress and the menu-loaded flag; the screen itself comes with the menus.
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
  static inline bool MenuLoaded = false;
  static inline bool IsLoading = false;
  static inline bool loadingReported = false;  // the publisher hears of the first load only
  float progress = 0;

 protected:
  void Awake() override { instance = this; }
};
