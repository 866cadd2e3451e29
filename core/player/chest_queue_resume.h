// Opens the chests still queued from the last run (the profile keeps the queue) once the
// profile has started up. One per engine: installed with the engine modules.
#pragma once

#include "engine/engine.h"

class ChestQueueResume final : public engine::EngineModule {
 public:
  void OnFrameStart() override;

 private:
  bool done_ = false;
};
