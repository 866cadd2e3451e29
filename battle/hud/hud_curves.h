// The easing curves of the HUD's animations, over x clamped to 0..1, written out as the
// standard formulas so that their first and last frames are exact.
#pragma once

#include <algorithm>
#include <cmath>

namespace hud_curves {

inline float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// 2^(10 (x - 1)): 2^-10 at 0, 1 at 1.
inline float EaseInExpo(float x) { return std::pow(2.0f, 10 * (Clamp01(x) - 1)); }
inline float EaseOutCirc(float x) {
  float d = Clamp01(x) - 1;
  return std::sqrt(std::max(0.0f, 1 - d * d));
}
inline float EaseInOutCirc(float x) {
  x = Clamp01(x);
  if (x < 0.5f) return (1 - std::sqrt(std::max(0.0f, 1 - 4 * x * x))) / 2;
  float d = 2 * x - 2;
  return (std::sqrt(std::max(0.0f, 1 - d * d)) + 1) / 2;
}

}  // namespace hud_curves
