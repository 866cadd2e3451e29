/*
 * Spreads a growing ring that damages and pushes the vehicles it reaches. Start launches the Grow
 * routine, which scales and fades the ring in physics steps and finally sets grown_, the signal
 * for Update to remove the object. Meanwhile the trigger callbacks do the hitting: the first
 * contact is recorded in vehiclesHit and dealt once, while staying inside adds a push on each
 * call.
 */
#include "vehicles/boosters/shockwave.h"

#include <algorithm>
#include <cmath>

#include "core/player/player_data_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/tween/easing.h"
#include "vehicles/helicopter.h"
#include "vehicles/vehicle.h"

namespace {

// The factor 4 in the fade of Grow is 1 / 0.25, so the two must change together.
constexpr float kFadeTime = 0.25f;

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

void Paint(engine::GameObject& g, engine::Color c) {
  if (auto* sprite = g.GetComponent<engine::SpriteRenderer>()) sprite->color = c;
}

}  // namespace

Vehicle* Shockwave::Owner() const { return owner_.Get(); }

// Has to be set before the first contact, as the ring would otherwise hit the vehicle that fired
// it.
void Shockwave::SetOwner(Vehicle* owner) { owner_ = owner; }

void Shockwave::OnEnable() { vehiclesHit.clear(); }

void Shockwave::Start() { StartRoutine(Grow()); }

float Shockwave::ModeFactor() { return PlayerDataManager::SelectedGameMode == GameMode::Arena2v2 ? 0.5f : 1.0f; }

engine::Routine Shockwave::Grow() {
  float t = 0;
  transform().SetLocalScale({1, 1, 1});
  for (;;) {
    co_await engine::WaitForFixedUpdate{};
    t += engine::Time::fixedDeltaTime();
    // Leaving here before the division also covers a time of zero.
    if (t >= time) break;
    // The ease is 1 - (1 - x)^4, so growth is fast at first: with time 2 and radius 15, one second
    // gives 0.9375 and a scale of 14.125.
    float s = engine::Mathf::Lerp(1, radius, engine::Easing::EaseOutQuart(0, 1, t / time));
    transform().SetLocalScale({s, s, 1});
    if (t > time - kFadeTime)
      Paint(gameObject(), engine::Color::Lerp(engine::Color::White(), {1, 1, 1, 0}, (t - time + kFadeTime) * 4));
  }
  Paint(gameObject(), {0, 0, 0, 0});
  // Ends the contacts at once, although the invisible ring may live on until its sound stops.
  if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
  grown_ = true;
}

void Shockwave::Update() {
  if (!grown_) return;
  auto* sound = GetComponent<engine::AudioSource>();
  if (!sound || !sound->isPlaying()) engine::Destroy(&gameObject());
}

// Gives a unit vector, (3, 4, 0) becoming (0.6, 0.8, 0), or zero when both positions coincide. A
// difference in depth counts in the length and so shortens the x and y parts.
engine::Vec3 Shockwave::Away(const engine::Collider2D& other) const {
  engine::Vec3 d = other.transform().position() - transform().position();
  float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return length > 0 ? d * (1 / length) : engine::Vec3{};
}

void Shockwave::OnTriggerEnter2D(engine::Collider2D& other) {
  Vehicle* w = other.gameObject().GetComponent<Vehicle>();
  if (!w) w = other.gameObject().GetComponentInParent<Vehicle>();
  if (!w || w == Owner()) return;
  engine::Handle<Vehicle> handle(w);
  // Several colliders of one vehicle can enter; only the first deals damage.
  if (std::find(vehiclesHit.begin(), vehiclesHit.end(), handle) != vehiclesHit.end()) return;
  // With the default 5 to 10, a progress of 0.5 costs 7.5 health; the mode factor does not apply
  // to damage.
  w->CurrentHealth -= engine::Mathf::Lerp(minDamage, maxDamage, progress);
  vehiclesHit.push_back(handle);

  const engine::Vec3 n = Away(other);
  const float f = engine::Mathf::Lerp(enterMinForce, enterMaxForce, progress) * ModeFactor();
  const float torque = engine::Mathf::Lerp(enterMinTorque, enterMaxTorque, progress) * ModeFactor();
  auto* body = other.gameObject().GetComponent<engine::Rigidbody2D>();
  // The push needs a simulated body on the touched object itself; without one the vehicle has
  // still taken the damage and counts as hit.
  if (!body || !body->simulated()) return;
  if (body->bodyType() == engine::RigidbodyType2D::Dynamic) {
    // The upward part is the full f whatever the direction: n.x of 0.6 and f of 15 give 9 sideways
    // and 15 up.
    body->AddForce({n.x * f, f}, engine::ForceMode2D::Impulse);
    body->AddTorque(torque * Sign(n.x), engine::ForceMode2D::Impulse);
  } else if (body->bodyType() == engine::RigidbodyType2D::Kinematic) {
    // A kinematic flyer moves itself: it takes the push as a drift that dies away.
    if (auto* heli = dynamic_cast<Helicopter*>(w)) heli->SetExtraMove(heli->ExtraMove() + engine::Vec2{n.x, n.y} * (f * 0.2f));
  }
}

void Shockwave::OnTriggerStay2D(engine::Collider2D& other) {
  Vehicle* w = other.gameObject().GetComponent<Vehicle>();
  // Unlike the first contact, this looks for the vehicle only on the collider's own object, not on
  // its parents. The empty test guards front() below.
  if (!w || w == Owner() || w->rigidbodies.empty()) return;
  engine::Rigidbody2D* body = w->rigidbodies.front().Get();
  if (!body || !body->simulated() || body->bodyType() != engine::RigidbodyType2D::Dynamic) return;
  const engine::Vec3 n = Away(other);
  const float f = engine::Mathf::Lerp(stayMinForce, stayMaxForce, progress) * ModeFactor();
  const float torque = engine::Mathf::Lerp(stayMinTorque, stayMaxTorque, progress) * ModeFactor();
  body->AddForce({n.x * f, 0});
  body->AddTorque(torque * Sign(n.x));
}

void Shockwave::Register() {
  // progress and the owner are not bound here; the spawning code sets them on the new ring.
  engine::ComponentRegistry::Register<Shockwave>("Shockwave")
      .Field("time", &Shockwave::time)
      .Field("radius", &Shockwave::radius)
      .Field("minDamage", &Shockwave::minDamage)
      .Field("maxDamage", &Shockwave::maxDamage)
      .Field("enterMinForce", &Shockwave::enterMinForce)
      .Field("enterMaxForce", &Shockwave::enterMaxForce)
      .Field("enterMinTorque", &Shockwave::enterMinTorque)
      .Field("enterMaxTorque", &Shockwave::enterMaxTorque)
      .Field("stayMinForce", &Shockwave::stayMinForce)
      .Field("stayMaxForce", &Shockwave::stayMaxForce)
      .Field("stayMinTorque", &Shockwave::stayMinTorque)
      .Field("stayMaxTorque", &Shockwave::stayMaxTorque);
}
