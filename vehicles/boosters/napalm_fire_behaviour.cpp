/*
 * Burns the vehicles that touch a blob's fire and lets one of them carry the blob along. Init arms
 * the fire; trigger contacts fill damageVehicles, and Update drains their health while it advances
 * time, the one clock for the free and the stuck state. The first allowed contact makes the blob
 * stick; FallOff ends that when its vehicle dies, Stop when the time is up. The body's collision
 * handler only clears canAttachToVehicles, so a grounded blob still burns what touches it.
 */
#include "vehicles/boosters/napalm_fire_behaviour.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "vehicles/battle_link.h"
#include "vehicles/template_links.h"
#include "vehicles/vehicle.h"

namespace {

// The clock is set to this value on sticking, so with the default durationAttached of 3 the blob
// rides for about 2.8 seconds.
constexpr float kStuckTime = 0.2f;
constexpr float kRideDelay = 0.1f;

}  // namespace

void NapalmFireBehaviour::OnEnable() {
  damageVehicles.clear();
  stopped = true;
}

void NapalmFireBehaviour::Init() {
  time = 0;
  stopped = false;
  canAttachToVehicles = true;
  attached_ = false;
  // A damage of 30 over 3 seconds gives 10 per second; with a duration of zero or less the damage
  // itself is the rate, which avoids a division by zero.
  dps = durationAttached > 0 ? damage / durationAttached : damage;
  // Added to the mask already there, so hitMask has to be set before Init; a later assignment
  // would lose this bit.
  hitMask |= static_cast<int>(engine::Layers::GetMask({"EnemyTankMain"}));
  if (engine::ParticleSystem* big = bigParticles.Get()) big->Play();
  if (engine::ParticleSystem* small = smallParticles.Get()) {
    small->Stop(true);
    small->Clear();
  }
  if (engine::Collider2D* c = parentCollider.Get()) parentRigidbody = c->attachedRigidbody();
}

void NapalmFireBehaviour::SetBlobLayer(int layer) {
  engine::Transform* parent = transform().parent();
  (parent ? parent->gameObject() : gameObject()).SetLayerRecursively(layer);
}

void NapalmFireBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  if (stopped) return;  // idle before Init and spent after Stop
  Vehicle* v = other.gameObject().GetComponentInParent<Vehicle>();
  if (!v) return;
  const int layer = v->gameObject().layer();
  // The range test comes first because shifting by a negative count or past the width of the mask
  // is undefined.
  if (layer < 0 || layer >= engine::Layers::kCount || !(static_cast<uint32_t>(hitMask) & (1u << layer))) return;
  engine::Handle<Vehicle> handle(v);
  // A vehicle with several colliders can enter more than once; a second entry would double its
  // burn.
  if (std::find(damageVehicles.begin(), damageVehicles.end(), handle) == damageVehicles.end())
    damageVehicles.push_back(handle);
  if (!canAttachToVehicles) return;
  time = kStuckTime;
  attachedVehicle = handle;
  attached_ = true;
  if (engine::Collider2D* c = parentCollider.Get()) c->SetEnabled(false);
  canAttachToVehicles = false;
  if (engine::ParticleSystem* big = bigParticles.Get()) big->Stop();
  if (engine::ParticleSystem* small = smallParticles.Get()) small->Play();
  battle_link::SetTankOnFire(v, true);
  engine::Handle<NapalmFireBehaviour> self(this);
  // The handles are looked up again after the delay, since the blob or the vehicle may be gone by
  // then.
  battle_link::Delay(kRideDelay, [self, handle] {
    NapalmFireBehaviour* fire = self.Get();
    if (!fire) return;
    if (engine::Rigidbody2D* body = fire->parentRigidbody.Get()) body->SetSimulated(false);
    Vehicle* rider = handle.Get();
    // Only a blob still stuck on that vehicle rides on it (one that fell off meanwhile
    // stays free).
    if (!rider || !fire->attached_ || fire->attachedVehicle != handle) return;
    fire->SetBlobLayer(rider->gameObject().layer());
    engine::Transform* blob = fire->transform().parent() ? fire->transform().parent() : &fire->transform();
    blob->SetParent(&rider->transform());
  });
}

void NapalmFireBehaviour::Update() {
  if (stopped) return;
  if (attached_) {
    Vehicle* v = attachedVehicle.Get();
    if (time >= durationAttached) {
      Stop();
      return;
    }
    // FallOff leaves the clock alone and the burning goes on in this same frame: a blob dropped at
    // 1.5 seconds burns until maxDuration, 10.5 seconds more by default.
    if (!v || v->CurrentHealth <= 0) FallOff(v);
  } else if (time >= maxDuration) {
    Stop();
    return;
  }
  const float dt = engine::Time::deltaTime();
  // The walk takes out vehicles that are gone and stops at the first that the burn kills.
  for (size_t i = 0; i < damageVehicles.size();) {
    Vehicle* v = damageVehicles[i].Get();
    if (!v) {
      // The next handle moves into slot i, so i must not advance here.
      damageVehicles.erase(damageVehicles.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    v->CurrentHealth -= dps * dt;
    if (v->CurrentHealth <= 0) {
      damageVehicles.erase(damageVehicles.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    ++i;
  }
  time += dt;
}

void NapalmFireBehaviour::FallOff(Vehicle* v) {
  battle_link::SetTankOnFire(v, false);
  attachedVehicle = nullptr;
  attached_ = false;
  canAttachToVehicles = false;
  if (engine::ParticleSystem* big = bigParticles.Get()) big->Play();
  if (engine::ParticleSystem* small = smallParticles.Get()) small->Stop();
  SetBlobLayer(engine::Layers::NameToLayer("Mine"));
  engine::Transform* blob = transform().parent() ? transform().parent() : &transform();
  blob->SetParent(battle_link::BattleTransform());
  // Body and collider were switched off by sticking; both must come back for the blob to fall and
  // land.
  if (engine::Rigidbody2D* body = parentRigidbody.Get()) body->SetSimulated(true);
  if (engine::Collider2D* c = parentCollider.Get()) c->SetEnabled(true);
}

void NapalmFireBehaviour::Stop() {
  // Keeps a second call from scheduling the removal again.
  if (stopped) return;
  stopped = true;
  battle_link::SetTankOnFire(attachedVehicle.Get(), false);
  attachedVehicle = nullptr;
  attached_ = false;
  damageVehicles.clear();
  if (engine::ParticleSystem* big = bigParticles.Get()) big->Stop();
  if (engine::ParticleSystem* small = smallParticles.Get()) small->Stop();
  SetBlobLayer(engine::Layers::NameToLayer("Mine"));
  engine::Transform* blob = transform().parent() ? transform().parent() : &transform();
  engine::Destroy(&blob->gameObject(), maxDuration);
}

// Init sets the flag to true, so only a ground contact after Init has a lasting effect.
void NapalmCollisionBehaviour::OnCollisionEnter2D(const engine::Collision2D& collision) {
  static const int ground = engine::Layers::NameToLayer("Ground");
  engine::GameObject* other = collision.gameObject();
  if (other && other->layer() == ground)
    if (NapalmFireBehaviour* fire = fireBehaviour.Get()) fire->canAttachToVehicles = false;
}

void NapalmFireBehaviour::Register() {
  using namespace vehicle_templates;
  // Only the object links are bound by name; damage, hitMask and the durations are left to the
  // code that spawns the blob.
  auto t = engine::ComponentRegistry::Register<NapalmFireBehaviour>("NapalmFireBehaviour");
  Link(t, "parentCollider", &NapalmFireBehaviour::parentCollider);
  Link(t, "bigParticles", &NapalmFireBehaviour::bigParticles);
  Link(t, "smallParticles", &NapalmFireBehaviour::smallParticles);
}

void NapalmCollisionBehaviour::Register() {
  using namespace vehicle_templates;
  auto t = engine::ComponentRegistry::Register<NapalmCollisionBehaviour>("NapalmCollisionBehaviour");
  Link(t, "fireBehaviour", &NapalmCollisionBehaviour::fireBehaviour);
}
