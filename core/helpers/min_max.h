// Value ranges set by data or by their owner. Nothing checks that min is not above max.
#pragma once

#include <algorithm>

#include "engine/core/random.h"

template <typename T>
struct MinMax {
  T min{};
  T max{};
  MinMax() = default;
  MinMax(T minimum, T maximum) : min(minimum), max(maximum) {}
  bool Contains(T val) const { return min <= val && val <= max; }
  bool operator==(const MinMax&) const = default;
};

struct MinMaxInt : MinMax<int> {
  using MinMax<int>::MinMax;
  // Uniform in [min, max), the upper end excluded; min when the two are equal.
  int Random() const { return engine::Random::Gameplay().Range(min, max); }
  int ClampInside(int val) const { return std::clamp(val, std::min(min, max), std::max(min, max)); }
  bool ContainsInclusive(int val) const { return min <= val && val <= max; }
  bool ContainsExclusive(int val) const { return min <= val && val <= max - 1; }
};

struct MinMaxFloat : MinMax<float> {
  using MinMax<float>::MinMax;
  // Uniform in [min, max], both ends included.
  float Random() const { return engine::Random::Gameplay().Range(min, max); }
  float ClampInside(float val) const { return std::clamp(val, std::min(min, max), std::max(min, max)); }
};
