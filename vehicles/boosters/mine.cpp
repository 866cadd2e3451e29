/*
 * Takes a mine through growing, arming, fuse and blast. Start runs the arming routine, which
 * switches the trigger on once the mine has grown; a trigger contact then starts the fuse routine,
 * and that ends in the blast. The two routines can overlap, because a contact may come while the
 * mine is still settling. The triggered_ and detonated_ flags keep a second contact from starting
 * another fuse.
 */
#include "vehicles/boosters/mine.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/audio/audio_map.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/tween/easing.h"
#include "vehicles/template_links.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kGrowTime = 0.75f;
constexpr float kGrownScale = 2;
constexpr float kSettleTime = 2;
constexpr int kBlinks = 5;

void PlayAt(std::string_view sound, const engine::Transform& t) {
  AudioMap::PlayClipAt(sound, t.position(), AudioMap::instance().effectsMixerGroup);
}

}  // namespace

// With the default ends, a booster value of 0.5 gives a fuse of 2 s, a radius of 2.75, a damage of
// 10 and a push of 15.
float Mine::FuseTime() const { return engine::Mathf::Lerp(timeAtMinLevel, timeAtMaxLevel, Booster.GetValue()); }
float Mine::Radius() const {
  return engine::Mathf::Lerp(damageRangeAtMinLevel, damageRangeAtMaxLevel, Booster.GetValue());
}
float Mine::Damage() const { return engine::Mathf::Lerp(damageAtMinLevel, damageAtMaxLevel, Booster.GetValue()); }
float Mine::Force() const { return engine::Mathf::Lerp(forceAtMinLevel, forceAtMaxLevel, Booster.GetValue()); }

void Mine::SetOwner(Vehicle* owner) { owner_ = owner; }

void Mine::IgnoreLayer(const engine::GameObject& object) {
  int layer = object.layer();
  if (layer >= 0 && layer < engine::Layers::kCount) layerMask &= ~(1u << layer);
}

void Mine::Start() { StartRoutine(Arm()); }

engine::Routine Mine::Arm() {
  // Off while the mine grows, so that it can't sense a vehicle before it is armed.
  if (engine::Collider2D* t = trigger.Get()) t->SetEnabled(false);
  PlayAt("mineSpawn", transform());
  float t = 0;
  engine::EaseParams elastic{1, 0.3f};
  while (t < kGrowTime) {
    // The elastic curve overshoots, so the scale passes 2 for a moment before it settles.
    float s = kGrownScale * engine::Easing::Apply(engine::Ease::OutElastic, 0, 1, t / kGrowTime, elastic);
    transform().SetLocalScale({s, s, s});
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  // The loop ends on the first frame at or past 0.75 s without drawing that frame's scale, so the
  // exact final size is set here.
  transform().SetLocalScale({kGrownScale, kGrownScale, kGrownScale});
  // If the fuse is already lit, the trigger stays off.
  if (!triggered_)
    if (engine::Collider2D* c = trigger.Get()) c->SetEnabled(true);
  detonated_ = false;
  co_await engine::WaitForSeconds{kSettleTime};
  // At rest: the body is held where it lies (kinematic, still) rather than taken out of
  // the world, so the trigger keeps sensing; the foot goes, so nothing bumps on the mine.
  if (engine::Rigidbody2D* b = body.Get()) {
    // A kinematic body still moves by its velocity, so both speeds are zeroed to make it stay put.
    b->SetVelocity({0, 0});
    b->SetAngularVelocity(0);
    b->SetBodyType(engine::RigidbodyType2D::Kinematic);
  }
  if (engine::Collider2D* f = foot.Get()) f->SetEnabled(false);
}

void Mine::OnTriggerEnter2D(engine::Collider2D& other) {
  if (triggered_ || detonated_) return;
  const int layer = other.gameObject().layer();
  if (layer < 0 || layer >= engine::Layers::kCount || !(layerMask & (1u << layer))) return;
  Vehicle* owner = owner_.Get();
  // The null check on the owner matters: without it, a mine with no owner would ignore colliders
  // that have no vehicle, because both sides would be null.
  if (owner && other.gameObject().GetComponentInParent<Vehicle>() == owner) return;
  triggered_ = true;
  if (engine::SpriteRenderer* s = mainSprite.Get()) s->SetEnabled(true);
  if (engine::Collider2D* t = trigger.Get()) t->SetEnabled(false);
  explosionRoutine = StartRoutine(Fuse());
}

engine::Routine Mine::Fuse() {
  // A 2 s fuse gives five steps of 0.4 s. The wait runs even without a glow sprite, so the fuse
  // keeps its length.
  const float step = FuseTime() / kBlinks;
  for (int i = 0; i < kBlinks; ++i) {
    if (engine::SpriteRenderer* glow = glowSprite.Get()) {
      glow->SetEnabled(!glow->enabled());
      // The beep sounds only when the light turns on: a glow that starts off goes on, off, on,
      // off, on and beeps three times.
      if (glow->enabled()) PlayAt("mineBeep", transform());
    }
    co_await engine::WaitForSeconds{step};
  }
  Blast();
}

void Mine::Blast() {
  PlayAt("mineExplode", transform());
  if (engine::SpriteRenderer* glow = glowSprite.Get()) glow->SetEnabled(false);
  if (engine::SpriteRenderer* s = mainSprite.Get()) s->SetEnabled(false);
  const engine::Vec3 at = transform().position();
  const float damage = Damage();
  const float force = Force();
  Vehicle* owner = owner_.Get();
  std::vector<engine::Handle<Vehicle>> reached;
  // A cast of zero distance tests the circle where it stands, so the direction has no effect.
  for (const engine::RaycastHit2D& hit : engine::Physics2D::CircleCastAll({at.x, at.y}, Radius(), {1, 0}, 0, layerMask)) {
    engine::Collider2D* c = hit.collider.Get();
    Vehicle* v = c ? c->gameObject().GetComponentInParent<Vehicle>() : nullptr;
    if (!v || v == owner) continue;
    engine::Handle<Vehicle> handle(v);
    // A vehicle with several colliders shows up in several hits; this list makes it take damage
    // and push once.
    if (std::find(reached.begin(), reached.end(), handle) != reached.end()) continue;
    reached.push_back(handle);
    v->CurrentHealth -= damage;
    engine::Rigidbody2D* b = v->rigidbodies.empty() ? nullptr : v->rigidbodies.front().Get();
    if (!b) continue;
    engine::Vec3 d3 = v->transform().position() - at;
    // The direction is normalized, so the impulse has the same strength near the centre and at the
    // edge.
    b->AddForce(engine::Vec2{d3.x, d3.y}.Normalized() * force, engine::ForceMode2D::Impulse);
  }
  float duration = 0;
  if (engine::ParticleSystem* p = particles.Get()) {
    p->Play();
    // Delays the removal until the particles have played; without a particle system the delay is
    // 0.
    duration = p->duration;
  }
  detonated_ = true;
  // The whole charge goes: the object of its body when the mine sits under it.
  engine::GameObject* whole = &gameObject();
  if (engine::Rigidbody2D* b = body.Get(); b && transform().IsChildOf(&b->transform())) whole = &b->gameObject();
  engine::Destroy(whole, duration);
}

void Mine::Register() {
  using namespace vehicle_templates;
  auto t = engine::ComponentRegistry::Register<Mine>("Mine");
  Link(t, "particles", &Mine::particles);
  Link(t, "body", &Mine::body);
  Link(t, "trigger", &Mine::trigger);
  Link(t, "foot", &Mine::foot);
  Link(t, "mainSprite", &Mine::mainSprite);
  Link(t, "glowSprite", &Mine::glowSprite);
  t.Property("layerMask", [](Mine& m, const nlohmann::json& j, engine::PropertyContext& ctx) {
    std::vector<std::string> names;
    std::string err;
    // A value that can't be read is reported and leaves the mask as it was. A readable list
    // replaces the mask, and unknown names in it are reported and skipped while the others still
    // count.
    if (!engine::ReadValue(j, names, err)) {
      ctx.Error(err);
      return;
    }
    m.layerMask = 0;
    for (const std::string& name : names) {
      int layer = engine::Layers::NameToLayer(name);
      if (layer < 0) ctx.Error("unknown layer \"" + name + "\"");
      else m.layerMask |= 1u << layer;
    }
  });
  t.Field("timeAtMinLevel", &Mine::timeAtMinLevel)
      .Field("timeAtMaxLevel", &Mine::timeAtMaxLevel)
      .Field("damageAtMinLevel", &Mine::damageAtMinLevel)
      .Field("damageAtMaxLevel", &Mine::damageAtMaxLevel)
      .Field("damageRangeAtMinLevel", &Mine::damageRangeAtMinLevel)
      .Field("damageRangeAtMaxLevel", &Mine::damageRangeAtMaxLevel)
      .Field("forceAtMinLevel", &Mine::forceAtMinLevel)
      .Field("forceAtMaxLevel", &Mine::forceAtMaxLevel);
}
