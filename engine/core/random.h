// The one global seedable random generator of the game.
// Whole-number ranges exclude the upper bound; float ranges include both ends.
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // min <= result < max; returns min when max <= min.
  static int Range(int min, int max);
  // min <= result <= max (either bound may come back).
  static float Range(float min, float max);
  // Uniform in 0..1, both ends included.
  static float Value();
  static Vec2 InsideUnitCircle();
  static Vec2 OnUnitCircle();
  // The generator itself, for std algorithms (shuffles).
  static std::mt19937_64& Engine();
};

}  // namespace engine
