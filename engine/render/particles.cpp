/*
 * Runs a particle effect on the CPU, from spawning through ageing to drawing each particle as a
 * camera-facing quad. Play, the timed emission in Simulate and direct Emit calls all create
 * particles through Spawn, which stores them in the simulation space. Simulate moves and removes
 * the old particles before it emits, so a new one first moves on the next step. Draw and bounds
 * only read the list and convert it from that space when it is local.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace engine {

Vec2 ParticleSystem::gravity{0, -9.81f};

float ParticleSystem::Rand() { return rng_.Value(); }

void ParticleSystem::Awake() {
  // A generator of its own seeded from the presentation stream, so effects never move
  // the gameplay sequence.
  rng_.Reseed(Random::Presentation());
  if (!sprite_) sprite_ = Sprites::Get("particle");
  // Play can spawn burst particles at once, so the generator has to be seeded before this.
  if (playOnAwake) Play();
}

void ParticleSystem::SetMaxParticles(int n) {
  maxParticles_ = std::max(0, n);
  // The list stays in spawn order, so the newest particles are the ones cut.
  if (static_cast<int>(particles_.size()) > maxParticles_) particles_.resize(static_cast<size_t>(maxParticles_));
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  emitCarry_ = 0;
  // Burst ranges exclude their start, so -1 lets a burst at time 0 fire.
  RunBursts(-1, 0);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn(false, {});
}

void ParticleSystem::Emit(int count, Vec3 worldPosition) {
  Vec2 p = simulationSpace == Space::World ? Vec2(worldPosition) : Vec2(transform().InverseTransformPoint(worldPosition));
  for (int i = 0; i < count; ++i) Spawn(true, p);
}

void ParticleSystem::Spawn(bool atPoint, Vec2 point) {
  if (static_cast<int>(particles_.size()) >= maxParticles_) return;
  Particle p;
  Vec2 local, dir{0, 1};
  switch (shape) {
    case ShapeKind::Point:
      dir = Vec2::FromAngle(Rand() * 360);
      break;
    case ShapeKind::Circle: {
      float a = Rand() * 360;
      dir = Vec2::FromAngle(a);
      // Area grows with the square of the radius, so the root spreads particles evenly: a draw of
      // 0.25 lands at half the radius.
      float r = emitFromEdge ? radius : radius * std::sqrt(Rand());
      local = dir * r;
      break;
    }
    case ShapeKind::Cone: {
      float across = (Rand() * 2 - 1);
      local = {emitFromEdge ? radius * Mathf::Sign(across) : radius * across, 0};
      dir = Vec2::FromAngle(90 + (Rand() * 2 - 1) * angle);
      break;
    }
    case ShapeKind::Box:
      local = {(Rand() - 0.5f) * boxSize.x, (Rand() - 0.5f) * boxSize.y};
      break;
  }
  // A given point replaces the shape's offset, but the direction picked above still applies.
  if (atPoint) local = {};
  float speed = Pick(startSpeed);
  if (simulationSpace == Space::World) {
    p.position = atPoint ? point : Vec2(transform().TransformPoint(local));
    p.velocity = transform().TransformDirection(dir) * speed;
  } else {
    p.position = atPoint ? point : local;
    p.velocity = dir * speed;
  }
  // The floor keeps age / lifetime in Draw from dividing by zero.
  p.lifetime = std::max(1e-3f, Pick(startLifetime));
  p.size = Pick(startSize);
  p.rotation = Pick(startRotation);
  p.angularVelocity = Pick(angularVelocity);
  p.color = Color::Lerp(startColor, startColorAlt, Rand());
  particles_.push_back(p);
}

void ParticleSystem::RunBursts(float from, float to) {
  // Bursts whose moments fall in (from, to] of the current cycle.
  for (const Burst& b : bursts) {
    int cycles = b.cycles > 0 ? b.cycles : std::numeric_limits<int>::max();
    for (int c = 0; c < cycles; ++c) {
      // The minimum interval makes t advance, so an unlimited burst reaches the break. Time 1 and
      // interval 0.5 give 1, 1.5, 2.
      float t = b.time + c * std::max(1e-3f, b.interval);
      if (t > duration || t > to) break;
      if (t > from || (from < 0 && t <= 0)) {
        int lo = std::min(b.minCount, b.maxCount), hi = std::max(b.minCount, b.maxCount);
        // The factor keeps a draw of 1 in range: for 10 to 12 it gives 2.9997, cut to 2, so 12 and
        // not 13.
        Emit(lo + static_cast<int>(Rand() * (hi - lo + 1) * 0.9999f));
      }
    }
  }
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt < 0 || !std::isfinite(dt)) return;
  // Age and move.
  Vec2 g = gravity * gravityModifier;
  if (simulationSpace == Space::Local) g = transform().InverseTransformVector(g);
  // Survivors are packed to the front in order; w never passes i, so no unread particle is
  // overwritten.
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += g * dt;
    p.position += (p.velocity + Vec2{velocityOverLifetimeX, 0}) * dt;
    p.rotation += p.angularVelocity * dt;
    particles_[w++] = p;
  }
  particles_.resize(w);

  // Particles already alive have moved by now, so they finish their lives after emission stops.
  if (!isEmitting()) return;
  float before = time_;
  time_ += dt;
  // The fraction is carried over: at rate 10 and steps of 0.016 s, the seventh step reaches 1.12,
  // emits one and keeps 0.12.
  emitCarry_ += rateOverTime * dt;
  int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  Emit(n);
  if (time_ < duration) {
    RunBursts(before, time_);
  } else if (loop && duration > 0) {
    // The cycle's tail runs before the wrap. With duration 5, going from 4.9 to 5.1 fires bursts
    // in (4.9, 5], then those from 0 to 0.1.
    RunBursts(before, duration);
    while (time_ >= duration) time_ -= duration;
    RunBursts(-1, time_);
  } else {
    RunBursts(before, duration);
    time_ = duration;
    playing_ = false;
  }
}

Bounds ParticleSystem::bounds() const {
  Affine2 m = simulationSpace == Space::Local ? transform().WorldMatrix() : Affine2{};
  Vec3 origin = transform().position();
  if (particles_.empty()) return {origin, {}};
  Vec2 lo = m.Apply(particles_[0].position), hi = lo;
  float pad = 0;
  for (const Particle& p : particles_) {
    Vec2 q = m.Apply(p.position);
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    // A rotated square's corner lies about 0.71 of its size from the centre, so padding by the
    // full size covers it.
    pad = std::max(pad, p.size);
  }
  return Bounds::FromMinMax(lo - Vec2{pad, pad}, hi + Vec2{pad, pad}, origin.z);
}

void ParticleSystem::Draw(DrawContext& ctx) const {
  if (particles_.empty()) return;
  Affine2 m = ctx.view.worldToPixel;
  if (simulationSpace == Space::Local) m = m * transform().WorldMatrix();
  float ppu = ctx.view.pixelsPerUnit;
  // Particles face the camera: their size is in world units, unscaled by the object.
  Color tint = color * sharedMaterial()->color;
  uint8_t flash = FlashByte();
  const auto& tex = sprite_ ? sprite_->texture : nullptr;
  bool colorCurve = !colorOverLifetime.empty(), sizeCurve = sizeOverLifetime.length() > 0;
  for (const Particle& p : particles_) {
    float life = p.age / p.lifetime;
    float size = p.size * (sizeCurve ? sizeOverLifetime.Evaluate(life) : 1.0f);
    if (size <= 0) continue;
    Color c = p.color * tint;
    if (colorCurve) c = c * colorOverLifetime.Evaluate(life);
    if (c.a <= 0) continue;
    uint32_t packed = PackColor(c);
    Vec2 center = m.Apply(p.position);
    float h = size * ppu / 2;
    Vec2 ax{h, 0}, ay{0, h};
    if (p.rotation != 0) {
      // Pixel y runs down, so the angle is negated to keep its sense on screen.
      ax = ax.Rotated(-p.rotation);
      ay = ay.Rotated(-p.rotation);
    }
    // Corners go round the quad, since DrawQuad takes its edges from vertex 0 to 1 and 0 to 3. The
    // upper corners get v = 1.
    DrawVertex q[4] = {{center - ax - ay, {0, 1}, packed},
                       {center + ax - ay, {1, 1}, packed},
                       {center + ax + ay, {1, 0}, packed},
                       {center - ax + ay, {0, 0}, packed}};
    ctx.list.AddQuad(q, tex, false, flash);
  }
}

}  // namespace engine
