// Particle systems: emission over time and in bursts, emission on request at a point,
// a start shape, gravity, and colour, alpha and size over each particle's life.
// The system simulates in its per-frame step (scaled time unless told otherwise), in
// headless runs too, and never holds more than maxParticles.
//
// Directions: a cone or a box emits along the object's local +y; a circle emits outward.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/random.h"
#include "engine/render/gradient.h"
#include "engine/render/renderer.h"

namespace engine {

struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant range
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

class ParticleSystem : public Renderer {
 public:
  enum class ShapeKind { Point, Circle, Cone, Box };
  enum class Space { Local, World };

  struct Burst {
    float time = 0;        // seconds into the cycle
    int minCount = 10, maxCount = 10;
    int cycles = 1;        // 0: every interval for the rest of the cycle
    float interval = 0.1f;
  };

  struct Particle {
    Vec2 position;   // in the simulation space
    Vec2 velocity;
    float age = 0, lifetime = 1;
    float size = 1;
    float rotation = 0, angularVelocity = 0;  // degrees, degrees per second
    Color color = Color::White();
  };

  // Main.
  float duration = 5;
  bool loop = true;
  bool playOnAwake = true;
  bool useUnscaledTime = false;
  FloatRange startLifetime{5}, startSpeed{5}, startSize{1}, startRotation{0}, angularVelocity{0};
  Color startColor = Color::White(), startColorAlt = Color::White();  // a random mix of the two
  float gravityModifier = 0;
  Space simulationSpace = Space::Local;
  // Emission.
  float rateOverTime = 10;
  std::vector<Burst> bursts;
  // Shape.
  ShapeKind shape = ShapeKind::Cone;
  float radius = 1;        // circle and cone base
  float angle = 25;        // cone half angle, degrees
  Vec2 boxSize{1, 1};
  bool emitFromEdge = false;
  // Over lifetime.
  Gradient colorOverLifetime;      // empty: unchanged
  AnimationCurve sizeOverLifetime; // empty: unchanged
  // A constant drift along the simulation space's x, units per second, added to every
  // particle's own motion (dust blown sideways by a moving wheel).
  float velocityOverLifetimeX = 0;

  // World gravity the modifier scales (the physics module may set it).
  static Vec2 gravity;

  int maxParticles() const { return maxParticles_; }
  // Never below 0; particles over a lowered maximum are removed at once.
  void SetMaxParticles(int n);

  void SetSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }
  void SetSprite(const std::string& name) { sprite_ = Sprites::Get(name); }
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }

  void Play();
  // Stops emitting; the live particles finish their lives unless clear is set.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits now from the shape, or at a world point.
  void Emit(int count);
  void Emit(int count, Vec3 worldPosition);
  // Advances the simulation (the per-frame step calls it with the frame time).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && (loop || time_ < duration); }
  bool isAlive() const { return isEmitting() || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  Bounds bounds() const override;
  void Draw(DrawContext& ctx) const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  float Rand();  // 0..1
  float Pick(FloatRange r) { return r.min + (r.max - r.min) * Rand(); }
  void Spawn(bool atPoint, Vec2 point);
  void RunBursts(float from, float to);

  std::vector<Particle> particles_;
  std::shared_ptr<const Sprite> sprite_;
  int maxParticles_ = 1000;
  bool playing_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
  EffectRandom rng_;
};

}  // namespace engine
