// The standard easing curves over x in 0..1 (0 at the start, 1 at the end).
//
// Exponential: in 2^(10 (x - 1)), out 1 - 2^(-10 x) (so in(0) is 2^-10, not exactly 0,
// and out(1) is 1 - 2^-10; a tween still lands on its end value because it sets the
// target exactly when it completes). Circular: in 1 - sqrt(1 - x^2), out
// sqrt(1 - (x - 1)^2), in-out (1 - sqrt(1 - (2x)^2)) / 2 below 0.5, else
// (sqrt(1 - (2x - 2)^2) + 1) / 2. Back uses an overshoot (1.70158 by default), elastic
// an amplitude (overshoot, at least 1) and a period (0.3 by default).
// Easing from a to b gives a + (b - a) * curve(x).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

struct EaseParams {
  float overshoot = 1.70158f;  // back: how far past the end; elastic: the amplitude
  float period = 0.3f;         // elastic only
};

namespace Easing {
// The curve at x; x outside 0..1 is clamped.
float Evaluate(Ease ease, float x, EaseParams params = {});
// a + (b - a) * curve(x), the form the game's routines call ("easeInExpo(0, 1, t)").
inline float Apply(Ease ease, float a, float b, float x, EaseParams params = {}) {
  return a + (b - a) * Evaluate(ease, x, params);
}
// Names as the data files write them: "Linear", "InOutSine", "OutBack", ...
std::optional<Ease> FromName(std::string_view name);
const char* Name(Ease ease);

// Shorthands for the curves the game calls by name.
inline float EaseInExpo(float a, float b, float x) { return Apply(Ease::InExpo, a, b, x); }
inline float EaseOutExpo(float a, float b, float x) { return Apply(Ease::OutExpo, a, b, x); }
inline float EaseInCirc(float a, float b, float x) { return Apply(Ease::InCirc, a, b, x); }
inline float EaseOutCirc(float a, float b, float x) { return Apply(Ease::OutCirc, a, b, x); }
inline float EaseInOutCirc(float a, float b, float x) { return Apply(Ease::InOutCirc, a, b, x); }
inline float EaseInCubic(float a, float b, float x) { return Apply(Ease::InCubic, a, b, x); }
inline float EaseOutCubic(float a, float b, float x) { return Apply(Ease::OutCubic, a, b, x); }
inline float EaseOutQuart(float a, float b, float x) { return Apply(Ease::OutQuart, a, b, x); }
inline float EaseInOutSine(float a, float b, float x) { return Apply(Ease::InOutSine, a, b, x); }
}  // namespace Easing

}  // namespace engine
