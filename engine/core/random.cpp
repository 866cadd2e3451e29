/*
 * Turns the raw 64-bit output of a stream into ranges, fractions and points on a circle, and picks
 * the stream behind the Random facade. The current engine's streams come first; without one, a
 * pair created on first use and shared by the process answers.
 */
#include "engine/core/random.h"

#include <cmath>

#include "engine/engine.h"

namespace engine {

int RandomStream::Range(int min, int max) {
  if (max <= min) return min;
  // Widening before subtracting keeps the difference from overflowing int, even from the lowest
  // int to the highest.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps the draw unbiased.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // limit is a multiple of span, so each remainder is equally likely below it; with span 6, a draw
  // leaving remainder 4 gives min + 4.
  uint64_t v;
  do v = gen_(); while (v >= limit);
  return static_cast<int>(min + static_cast<int64_t>(v % span));
}

float RandomStream::Value() {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  uint64_t v = gen_() >> 40;
  return static_cast<float>(static_cast<double>(v) / static_cast<double>((1u << 24) - 1));
}

float RandomStream::Range(float min, float max) {
  float r = min + (max - min) * Value();
  // Rounding could push r just past a bound. Reversed bounds are accepted.
  if (min <= max) return std::clamp(r, min, max);
  return std::clamp(r, max, min);
}

Vec2 RandomStream::InsideUnitCircle() {
  float angle = Value() * 2.0f * Mathf::PI;
  // Area grows with the square of the radius, so the root spreads points evenly: a draw of 0.25
  // gives radius 0.5.
  float radius = std::sqrt(Value());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vec2 RandomStream::OnUnitCircle() {
  float angle = Value() * 2.0f * Mathf::PI;
  return {std::cos(angle), std::sin(angle)};
}

namespace {
struct ProcessStreams {
  RandomStream gameplay{RandomStream::kDefaultSeed};
  RandomStream presentation{Random::PresentationSeed(RandomStream::kDefaultSeed)};
};
ProcessStreams& Fallback() {
  static ProcessStreams streams;
  return streams;
}
}  // namespace

RandomStream& Random::Gameplay() {
  Engine* e = Engine::Current();
  return e ? e->gameplayRandom() : Fallback().gameplay;
}

RandomStream& Random::Presentation() {
  Engine* e = Engine::Current();
  return e ? e->presentationRandom() : Fallback().presentation;
}

void Random::Seed(uint64_t seed) {
  Gameplay().Seed(seed);
  Presentation().Seed(PresentationSeed(seed));
}

uint64_t Random::PresentationSeed(uint64_t seed) {
  // splitmix64 of the seed: a different, well-mixed start for the second stream.
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace engine
