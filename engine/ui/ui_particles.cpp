/*
 * Play appends particles to particles_, Simulate ages and moves them once per Update, and Draw
 * turns each visible one into a rotated quad whose size and alpha follow from its age. Play
 * reseeds rng_ first, and the particles' random values come from it.
 */
#include "engine/ui/ui_particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace engine {

void UiParticles::Play() {
  rng_.Reseed(Random::Presentation());
  int n = std::max(0, count);
  particles_.reserve(particles_.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Particle p;
    // Centred on direction: with direction 90 and spread 60, angles run from 60 to 120.
    float angle = direction + (Rand() - 0.5f) * std::clamp(spread, 0.0f, 360.0f);
    p.velocity = Vec2::FromAngle(angle) * Pick(speed);
    // The floor keeps Draw's division by lifetime away from zero.
    p.lifetime = std::max(0.01f, Pick(lifetime));
    p.size = std::max(0.0f, Pick(size));
    p.rotation = Rand() * 360;
    p.spin = Pick(spin);
    particles_.push_back(p);
  }
}

void UiParticles::Stop() { std::vector<Particle>().swap(particles_); }

void UiParticles::Simulate(float dt) {
  if (particles_.empty() || dt <= 0) return;
  // Held at 0 so a long frame stops a particle instead of reversing it: drag 4 and dt 0.5 would
  // give -1.
  float keep = std::max(0.0f, 1 - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (particles_.empty()) Stop();  // over: give the storage back
}

void UiParticles::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void UiParticles::Draw(UiDrawContext& ctx) const {
  if (particles_.empty()) return;
  thread_local std::vector<Vec2> pts(4);
  static const std::vector<Vec2> uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const float fade = std::clamp(fadeOut, 0.0f, 1.0f);
  for (const Particle& p : particles_) {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    float half = p.size * (1 + (endSize - 1) * t) / 2;
    // With fade 0.5 and t 0.75, alpha is 0.25 / 0.5 = 0.5; a fade of 0 skips the division.
    float alpha = fade > 0 && t > 1 - fade ? (1 - t) / fade : 1;
    if (half <= 0 || alpha <= 0) continue;
    Vec2 a = Vec2::FromAngle(p.rotation) * half, b{-a.y, a.x};
    pts[0] = p.position - a - b;
    pts[1] = p.position - a + b;
    pts[2] = p.position + a + b;
    pts[3] = p.position + a - b;
    AddPolygon(ctx, pts, uv, sprite_ ? sprite_->texture : nullptr, PackedColor(ctx, Color{1, 1, 1, alpha}));
  }
}

}  // namespace engine
