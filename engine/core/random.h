// The game's random numbers: two seedable streams kept apart.
//
// `Random::Gameplay()` feeds everything that decides the game (chest rolls, daily offers,
// spawns, AI, damage spread); `Random::Presentation()` feeds what only looks or sounds
// different (sound variants, particles, currency flights, tweens). A presentation draw
// never moves the gameplay sequence, so a run replays from its seed however many
// sounds it plays.
//
// Each engine owns its two streams, seeded from EngineConfig::seed when it starts; the
// battle may reseed the gameplay stream with a battle's own seed. Without a running
// engine the facade answers two process-wide streams (unit tests of pure helpers).
//
// Whole-number ranges exclude the upper bound; float ranges include both ends.
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace engine {

class RandomStream {
 public:
  static constexpr uint64_t kDefaultSeed = 0x7EADF17Eull;

  explicit RandomStream(uint64_t seed = kDefaultSeed) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }

  // min <= result < max; returns min when max <= min.
  int Range(int min, int max);
  // min <= result <= max (either bound may come back).
  float Range(float min, float max);
  // Uniform in 0..1, both ends included.
  float Value();
  Vec2 InsideUnitCircle();
  Vec2 OnUnitCircle();
  // 64 raw bits: the seed of a generator of its own (a particle system, a shuffle).
  uint64_t NextSeed() { return gen_(); }
  // The generator itself, for std algorithms.
  std::mt19937_64& Generator() { return gen_; }

 private:
  std::mt19937_64 gen_;
};

// A small fast generator for an effect's many draws (xorshift64*), seeded from a
// stream: an effect draws thousands of numbers a second without touching the stream.
class EffectRandom {
 public:
  // From the presentation stream (the usual seed of an effect).
  void Reseed(RandomStream& from) { state_ = from.NextSeed() | 1; }  // xorshift needs a state other than 0
  // Uniform in 0..1 (24 bits).
  float Value() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
  }

 private:
  uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

class Random {
 public:
  static RandomStream& Gameplay();
  static RandomStream& Presentation();
  // Seeds both streams of the current engine (or the process-wide pair): gameplay with
  // the seed itself, presentation with a value derived from it.
  static void Seed(uint64_t seed);
  static uint64_t PresentationSeed(uint64_t seed);
};

}  // namespace engine
