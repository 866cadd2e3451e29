// The frame-rate measurement and the low-end verdict: every 30 frames a frames-per-second
// sample; over the last five samples a device is low-end when the average is below 24
// or the minimum below 10. Each verdict also sets the particle budgets of the background
// layers from the average.
#include <algorithm>

#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "engine/core/log.h"
#include "engine/render/particles.h"

namespace {
constexpr float kFramesPerSample = 30;
constexpr size_t kSamples = 5;
constexpr float kLowAverage = 24;
constexpr float kLowMinimum = 10;
constexpr float kFullBudgetFps = 30;
}  // namespace

void TankGame::MeasureFrameRate(float unscaledDeltaTime) {
  frameCountLast += 1;
  frameTimefromLast += unscaledDeltaTime;
  if (!(frameTimefromLast > 0) || frameCountLast < kFramesPerSample) return;
  frameTimeHistory.push_back(frameCountLast / frameTimefromLast);
  frameCountLast = 0;
  frameTimefromLast = 0;
  if (frameTimeHistory.size() <= kSamples) return;
  frameTimeHistory.pop_front();
  float sum = 0, minimum = 100;
  for (float fps : frameTimeHistory) {
    sum += fps;
    minimum = std::min(minimum, fps);
  }
  float average = sum / static_cast<float>(frameTimeHistory.size());
  IsLowEndDevice = average < kLowAverage || minimum < kLowMinimum;
  if (IsLowEndDevice) engine::Log::Warning(engine::Str("fps: ", average, " LOW END DEVICE!"));
  if (!theme || backgrounds.empty()) return;
  float budget = engine::Mathf::Clamp01(average / kFullBudgetFps);
  for (auto& row : backgrounds)
    for (auto& copy : row) {
      engine::GameObject* g = copy.Get();
      ParallaxLayer* layer = g ? g->GetComponent<ParallaxLayer>() : nullptr;
      if (!layer || layer->particleCountLimits.max == 0) continue;
      int count = engine::Mathf::RoundToInt(engine::Mathf::Lerp(static_cast<float>(layer->particleCountLimits.min),
                                                                static_cast<float>(layer->particleCountLimits.max), budget));
      for (auto* system : g->GetComponentsInChildren<engine::ParticleSystem>(true)) system->SetMaxParticles(count);
    }
}
