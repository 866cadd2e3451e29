/*
 * Runs the saw as a two-state machine driven by the physics step. Each step searches for a victim;
 * finding one applies damage, effects and recoil, and finding none winds the saw down once. The
 * didStart and didEnd flags record which state it is in, so that the start and end sounds play on
 * the change and not on every step.
 */
#include "vehicles/boosters/circle_saw.h"

#include <span>

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "vehicles/tank_container.h"
#include "vehicles/template_links.h"

namespace {

constexpr float kCuttingSpeed = 2;
constexpr float kIdleSpeed = 0.5f;
constexpr int kSparks = 10;
constexpr float kPushBack = -30;
constexpr float kPushUp = 10;

}  // namespace

// The saw must already sit under its tank when it is enabled; without a tank, CutStep does
// nothing.
void CircleSaw::OnEnable() { thisVehicle = GetComponentInParent<TankContainer>(); }

Vehicle* CircleSaw::FindVictim() {
  TankContainer* tank = thisVehicle.Get();
  engine::Collider2D* blade = damageCollider.Get();
  engine::Transform* mount = transform().parent();
  if (!tank || !blade || !mount || !blade->isActiveAndEnabled()) return nullptr;
  static const uint32_t enemyBodies = engine::Layers::GetMask({"EnemyTank", "EnemyTankMain"});
  uint32_t mask = tank->hitMask | enemyBodies;
  const int own = mount->gameObject().layer();
  // Takes the mount's own layer out of the mask. The range check matters because shifting by a
  // negative or too large count is undefined.
  if (own >= 0 && own < engine::Layers::kCount) mask &= ~(1u << own);
  engine::ContactFilter2D filter;
  filter.layerMask = mask;
  filter.useTriggers = false;
  const int n = engine::Physics2D::OverlapCollider(*blade, filter, std::span<engine::Collider2D*>(result_));
  for (int i = 0; i < n; ++i) {
    engine::Collider2D* c = result_[static_cast<size_t>(i)];
    // Entries are cleared as they are read, and the rest before an early return, so no collider
    // pointer stays in the array after the step.
    result_[static_cast<size_t>(i)] = nullptr;
    Vehicle* v = c ? c->gameObject().GetComponentInParent<Vehicle>() : nullptr;
    // The tank is also excluded by identity, because its parts may be on layers other than the
    // mount's.
    if (v && v != tank) {
      for (int k = i + 1; k < n; ++k) result_[static_cast<size_t>(k)] = nullptr;
      return v;
    }
  }
  return nullptr;
}

void CircleSaw::FixedUpdate() { CutStep(); }

void CircleSaw::CutStep() {
  if (!thisVehicle || !transform().parent()) return;
  if (Vehicle* victim = FindVictim()) Cut(*victim);
  else if (!didEnd) Idle();
}

void CircleSaw::Cut(Vehicle& victim) {
  // A booster value of 50 with a 0.02 s step takes 1 health per step.
  victim.CurrentHealth -= Booster.GetValue() * engine::Time::fixedDeltaTime();
  if (ConstantRotation* blade = rotation.Get()) blade->speed = kCuttingSpeed;
  if (engine::ParticleSystem* sparks = particles.Get()) sparks->Emit(kSparks);
  // Not checked for null: a victim is returned only when the tank handle resolved.
  TankContainer* tank = thisVehicle.Get();
  engine::Transform* point = tank->airControlPointBack.Get();
  engine::Rigidbody2D* body = tank->gameObject().GetComponent<engine::Rigidbody2D>();
  if (point && body) {
    // Uses the control point's own axes, so the push turns with the tank; on level ground with
    // right along +x it is (-30, 10).
    engine::Vec2 force = point->right() * kPushBack + point->up() * kPushUp;
    engine::Vec3 at = point->position();
    body->AddForceAtPosition(force, {at.x, at.y});
  }
  if (!didStart) {
    if (engine::AudioSource* s = startSound.Get()) s->Play();
    if (engine::AudioSource* s = endSound.Get()) s->Stop();
    didStart = true;
    didEnd = false;
    return;
  }
  engine::AudioSource* start = startSound.Get();
  engine::AudioSource* loop = damageSound.Get();
  // The cutting loop waits until the start sound has finished, and is not restarted while it is
  // playing.
  if (loop && !(start && start->isPlaying()) && !loop->isPlaying()) loop->Play();
}

void CircleSaw::Idle() {
  if (engine::AudioSource* s = startSound.Get()) s->Stop();
  if (engine::AudioSource* s = damageSound.Get()) s->Stop();
  if (engine::AudioSource* s = endSound.Get()) s->Play();
  if (ConstantRotation* blade = rotation.Get()) blade->speed = kIdleSpeed;
  didStart = false;
  didEnd = true;
}

void CircleSaw::Register() {
  using namespace vehicle_templates;
  auto t = engine::ComponentRegistry::Register<CircleSaw>("CircleSaw");
  Link(t, "particles", &CircleSaw::particles);
  Link(t, "damageCollider", &CircleSaw::damageCollider);
  Link(t, "rotation", &CircleSaw::rotation);
  Link(t, "startSound", &CircleSaw::startSound);
  Link(t, "damageSound", &CircleSaw::damageSound);
  Link(t, "endSound", &CircleSaw::endSound);
}
