/*
 * Turns physics contacts and steps into battle effects through four components that share no state
 * with one another. The rotation limit runs as a routine that wakes after each fixed step, while
 * the others answer a collision or trigger entry. Those first sort the other object by its layer
 * or by a component found through its parents, then act on it directly or hand the effect to
 * battle_link. Register enters each type in the component registry under its name, with the fields
 * that data may set.
 */
#include "vehicles/behaviours/contact_behaviours.h"

#include <algorithm>

#include <nlohmann/json_fwd.hpp>

#include "vehicles/projectiles/bullet_container.h"
#include "core/audio/audio_map.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "vehicles/battle_link.h"
#include "vehicles/vehicle.h"

void RigidbodyRotationConstraint::Awake() { rb = GetComponent<engine::Rigidbody2D>(); }

void RigidbodyRotationConstraint::OnEnable() { StartRoutine(ClampAfterEachStep()); }

engine::Routine RigidbodyRotationConstraint::ClampAfterEachStep() {
  for (;;) {
    co_await engine::WaitForFixedUpdate{};
    engine::Rigidbody2D* body = rb.Get();
    // A missing body skips just this step; the loop goes back to its wait, so it never spins.
    if (!body) continue;
    float r = body->rotation();
    float clamped = std::clamp(r, -angle, angle);
    // Written only when the limit was exceeded: with an angle of 60, a rotation of 75 becomes 60
    // and one of 40 leaves the body untouched.
    if (clamped != r) body->SetRotation(clamped);
  }
}

void PlayOnCollision::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!enabled() || engine::Time::time() < nextTime) return;
  engine::GameObject* other = collision.gameObject();
  static const int ground = engine::Layers::NameToLayer("Ground");
  if (!other || other->layer() != ground) return;
  AudioMap::PlayClipAt(audioName, transform().position(), AudioMap::instance().effectsMixerGroup);
  // Only a ground hit that played starts the pause: after a sound at 10 s, contacts before 10.5 s
  // are silent.
  nextTime = static_cast<float>(engine::Time::time()) + timeLimit;
}

void ClearColliders::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& object = other.gameObject();
  // Projectiles are sorted out first; a container whose Bullet is empty falls through to the tests
  // below.
  if (auto* container = object.GetComponentInParent<BulletContainer>(); container && container->Bullet) {
    battle_link::DestroyBullet(container->Bullet, 0);
    return;
  }
  if (Vehicle* vehicle = object.GetComponentInParent<Vehicle>()) {
    // The first part to enter ends a living vehicle, and later ones find its health at 0 and are
    // switched off one by one. The root object is spared, since switching it off would take the
    // whole vehicle with it.
    if (vehicle->CurrentHealth > 0) vehicle->CurrentHealth = 0;
    else if (&object != &vehicle->gameObject()) object.SetActive(false);
    return;
  }
  engine::Destroy(&object);
}

void Coin::OnTriggerEnter2D(engine::Collider2D& other) {
  static const int playerTank = engine::Layers::NameToLayer("PlayerTank");
  if (collected || other.gameObject().layer() != playerTank) return;
  // Set before the credit, so another tank collider entering before the coin is gone cannot
  // collect it twice.
  collected = true;
  battle_link::CollectCoin(transform());
  engine::Destroy(&gameObject());
}

void RigidbodyRotationConstraint::Register() {
  engine::ComponentRegistry::Register<RigidbodyRotationConstraint>("RigidbodyRotationConstraint")
      .Field("angle", &RigidbodyRotationConstraint::angle);
}

void PlayOnCollision::Register() {
  engine::ComponentRegistry::Register<PlayOnCollision>("PlayOnCollision")
      .Field("audioName", &PlayOnCollision::audioName, engine::RefKind::Sound)
      .Property("enabled", [](PlayOnCollision& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
        bool on = true;
        std::string err;
        // A value that cannot be read as a bool is reported and leaves the component's enabled
        // state unchanged.
        if (engine::ReadValue(j, on, err)) c.SetEnabled(on);
        else ctx.Error(err);
      });
}

void ClearColliders::Register() { engine::ComponentRegistry::Register<ClearColliders>("ClearColliders"); }

void Coin::Register() { engine::ComponentRegistry::Register<Coin>("Coin"); }
