// A burst of sprites in a canvas (a collected star, a reward landing). Play() throws
// `count` particles from the element's pivot, each in a random direction inside
// `spread` degrees around `direction`, at a random speed, size, spin and life; they slow
// by `drag`, fall by `gravity` (canvas units per second squared, downward), shrink to
// `endSize` of their start size and fade out over the last `fadeOut` of their life.
// When the last one has died the effect is over: it holds no particles, keeps no
// storage and draws nothing until it is played again.
//
// Randomness comes from the presentation stream (a generator of its own seeded from it
// at each play), so playing an effect never moves the gameplay sequence; time is the
// frame time (unscaled when asked), so headless runs play it on the simulated clock.
// It never takes pointer presses.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/ui/graphic.h"

namespace engine {

class UiParticles : public Graphic {
 public:
  struct Particle {
    Vec2 position;  // in the element's space, from its pivot
    Vec2 velocity;
    float age = 0, lifetime = 1;
    float size = 1;
    float rotation = 0, spin = 0;  // degrees, degrees per second
  };

  int count = 12;
  Vec2 lifetime{0.5f, 0.8f};  // [shortest, longest] seconds
  Vec2 speed{150, 300};       // canvas units per second
  Vec2 size{12, 24};          // canvas units, square
  Vec2 spin{-180, 180};       // degrees per second
  float direction = 90;       // degrees, 0 along +x, 90 up
  float spread = 360;         // degrees around the direction
  float gravity = 0;
  float drag = 0;             // fraction of the speed lost per second
  float endSize = 1;          // size at the end of a life, as a fraction of the start
  float fadeOut = 0.5f;       // fraction of a life over which alpha falls to 0
  bool useUnscaledTime = false;

  UiParticles() { raycastTarget = false; }

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }

  // Throws a new burst; particles still flying from an earlier one fly on beside it.
  void Play();
  // Ends the effect at once: every particle is gone.
  void Stop();
  // Advances every particle by dt seconds and removes those whose life is over.
  void Simulate(float dt);

  bool isAlive() const { return !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  size_t capacity() const { return particles_.capacity(); }
  const std::vector<Particle>& particles() const { return particles_; }

  void Draw(UiDrawContext& ctx) const override;

 protected:
  void Update() override;

 private:
  float Rand() { return rng_.Value(); }
  float Pick(Vec2 range) { return range.x + (range.y - range.x) * Rand(); }

  std::vector<Particle> particles_;
  std::shared_ptr<const Sprite> sprite_;
  EffectRandom rng_;
};

}  // namespace engine
