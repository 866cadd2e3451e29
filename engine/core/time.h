// Frame time of the running engine. Inside a physics step, time() and deltaTime() give
// the physics clock and the step length, as per-step code expects.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;            // scaled seconds at the start of this frame
  double unscaledTime = 0;    // real seconds at the start of this frame
  double fixedTime = 0;       // scaled seconds at the current or last physics step
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  uint64_t frameCount = 0;
  uint64_t fixedStepCount = 0;
  bool inFixedTimeStep = false;
};

class Time {
 public:
  static constexpr float kMinFixedDeltaTime = 0.001f;

  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  // Negative and non-finite scales are refused (logged); 0 pauses game time.
  static void SetTimeScale(float scale);
  static float fixedDeltaTime();
  // Clamped to at least kMinFixedDeltaTime; takes effect from the next step.
  static void SetFixedDeltaTime(float seconds);
  static double time();
  static double unscaledTime();
  static double fixedTime();
  static double realtimeSinceStartup();
  static uint64_t frameCount();
  static uint64_t fixedStepCount();
  static bool inFixedTimeStep();
};

}  // namespace engine
