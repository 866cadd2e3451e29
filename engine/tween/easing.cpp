/*
 * Computes easing curves and maps them to and from their text names. Evaluate clamps x and then
 * picks a formula by enum value; the elastic and bounce families derive all their variants from
 * one helper each by mirroring and halving. The name table and the enum are tied together only by
 * position, which both lookups rely on.
 */
#include "engine/tween/easing.h"

#include <cmath>

#include "engine/core/math.h"

namespace engine::Easing {
namespace {

constexpr float kPi = Mathf::PI;

// Four parabolas of equal steepness, each shifted to its own low point and raised so that
// neighbours meet at 1. For x = 0.5 the second applies: x becomes about -0.0455, and 7.5625 * x *
// x + 0.75 gives about 0.7656.
float OutBounce(float x) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (x < 1 / d) return n * x * x;
  if (x < 2 / d) { x -= 1.5f / d; return n * x * x + 0.75f; }
  if (x < 2.5f / d) { x -= 2.25f / d; return n * x * x + 0.9375f; }
  x -= 2.625f / d;
  return n * x * x + 0.984375f;
}

// Elastic ease-in with amplitude a (at least 1) and period p, in the classic form.
float InElastic(float x, float a, float p) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  if (p <= 0) p = 0.3f;
  float s;
  if (a < 1) {
    a = 1;
    s = p / 4;
  } else {
    // This phase shift makes the wave reach exactly 1 at x = 1, where the sine equals -1/a. With a
    // = 1.70158 and p = 0.3, s is about 0.03. Below 1, asin(1 / a) would have no real result,
    // hence the branch above.
    s = p / (2 * kPi) * std::asin(1 / a);
  }
  float t = x - 1;
  return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}

// The order must match the Ease enumerators, because FromName casts the index to Ease and Name
// indexes by the enum value. A new curve needs its entry at the same place in both.
const char* const kNames[] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);

}  // namespace

float Evaluate(Ease ease, float x, EaseParams params) {
  x = Mathf::Clamp01(x);
  // Used by two families: overshoot for Back, amplitude for Elastic.
  const float s = params.overshoot;
  switch (ease) {
    case Ease::Linear: return x;
    case Ease::InSine: return 1 - std::cos(x * kPi / 2);
    case Ease::OutSine: return std::sin(x * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * x) - 1) / 2;
    case Ease::InQuad: return x * x;
    case Ease::OutQuad: return 1 - (1 - x) * (1 - x);
    case Ease::InOutQuad: return x < 0.5f ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2.0f) / 2;
    case Ease::InCubic: return x * x * x;
    case Ease::OutCubic: return 1 - std::pow(1 - x, 3.0f);
    case Ease::InOutCubic: return x < 0.5f ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3.0f) / 2;
    case Ease::InQuart: return x * x * x * x;
    case Ease::OutQuart: return 1 - std::pow(1 - x, 4.0f);
    case Ease::InOutQuart: return x < 0.5f ? 8 * std::pow(x, 4.0f) : 1 - std::pow(-2 * x + 2, 4.0f) / 2;
    case Ease::InQuint: return std::pow(x, 5.0f);
    case Ease::OutQuint: return 1 - std::pow(1 - x, 5.0f);
    case Ease::InOutQuint: return x < 0.5f ? 16 * std::pow(x, 5.0f) : 1 - std::pow(-2 * x + 2, 5.0f) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * (x - 1));
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * x);
    case Ease::InOutExpo:
      // The ends are returned directly because the formula misses them slightly: at x = 0 it would
      // give 2^-10 / 2, about 0.0005.
      if (x <= 0) return 0;
      if (x >= 1) return 1;
      return x < 0.5f ? std::pow(2.0f, 20 * x - 10) / 2 : (2 - std::pow(2.0f, -20 * x + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - x * x);
    case Ease::OutCirc: return std::sqrt(1 - (x - 1) * (x - 1));
    case Ease::InOutCirc:
      return x < 0.5f ? (1 - std::sqrt(1 - (2 * x) * (2 * x))) / 2
                      : (std::sqrt(1 - (2 * x - 2) * (2 * x - 2)) + 1) / 2;
    // Goes negative before rising: with the default overshoot it dips to about -0.1 near x = 0.42.
    case Ease::InBack: return (s + 1) * x * x * x - s * x * x;
    case Ease::OutBack: {
      float t = x - 1;
      return 1 + (s + 1) * t * t * t + s * t * t;
    }
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      return x < 0.5f ? (std::pow(2 * x, 2.0f) * ((s2 + 1) * 2 * x - s2)) / 2
                      : (std::pow(2 * x - 2, 2.0f) * ((s2 + 1) * (x * 2 - 2) + s2) + 2) / 2;
    }
    case Ease::InElastic: return InElastic(x, s, params.period);
    // An out curve is the in curve turned half round: 1 - in(1 - x).
    case Ease::OutElastic: return 1 - InElastic(1 - x, s, params.period);
    case Ease::InOutElastic:
      return x < 0.5f ? InElastic(2 * x, s, params.period) / 2 : 1 - InElastic(2 - 2 * x, s, params.period) / 2;
    case Ease::InBounce: return 1 - OutBounce(1 - x);
    case Ease::OutBounce: return OutBounce(x);
    case Ease::InOutBounce: return x < 0.5f ? (1 - OutBounce(1 - 2 * x)) / 2 : (1 + OutBounce(2 * x - 1)) / 2;
  }
  // Reached only by a value outside the enumerators, which then acts as Linear.
  return x;
}

// The match is exact, including case; an unknown name gives nullopt.
std::optional<Ease> FromName(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (name == kNames[i]) return static_cast<Ease>(i);
  return std::nullopt;
}

const char* Name(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kCount ? kNames[i] : "Linear";
}

}  // namespace engine::Easing
