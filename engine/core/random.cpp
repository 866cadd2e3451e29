#include "engine/core/random.h"

#include <cmath>

namespace engine {
namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 gen(0x7EADF17Eull);
  return gen;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps the draw unbiased.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = Gen()(); while (v >= limit);
  return static_cast<int>(min + static_cast<int64_t>(v % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  uint64_t v = Gen()() >> 40;
  return static_cast<float>(static_cast<double>(v) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) {
  float r = min + (max - min) * Value();
  if (min <= max) return std::clamp(r, min, max);
  return std::clamp(r, max, min);
}

Vec2 Random::InsideUnitCircle() {
  float angle = Value() * 2.0f * Mathf::PI;
  float radius = std::sqrt(Value());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vec2 Random::OnUnitCircle() {
  float angle = Value() * 2.0f * Mathf::PI;
  return {std::cos(angle), std::sin(angle)};
}

std::mt19937_64& Random::Engine() { return Gen(); }

}  // namespace engine
