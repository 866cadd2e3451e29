// Shared wait objects: routines that wait every frame or every physics step yield these
// instead of making a new wait each time.
//
//   co_await Wait::ForEndOfFrame();
#pragma once

#include "engine/routine/routine.h"

class Wait {
 public:
  static constexpr engine::WaitForEndOfFrame eof{};
  static constexpr engine::WaitForFixedUpdate fu{};

  static const engine::WaitForEndOfFrame& ForEndOfFrame() { return eof; }
  static const engine::WaitForFixedUpdate& ForFixedUpdate() { return fu; }
};
