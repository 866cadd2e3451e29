// Small components that react to physics: a rotation limit for tanks, a sound on ground
// contact, the battle's kill zone and the pick-up coin.
#pragma once

#include <string>

#include "engine/physics/rigidbody2d.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

// Clamps its object's rigid-body rotation to -angle..angle degrees after every physics
// step, so a tank never rolls over; the battle adds it to every spawned tank whose body
// is not kinematic.
class RigidbodyRotationConstraint : public engine::Component {
 public:
  float angle = 60;
  engine::Handle<engine::Rigidbody2D> rb;

  static void Register();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine ClampAfterEachStep();
};

// Plays `audioName` where its object hits the ground, at most once per `timeLimit`
// seconds of game time per component and only while enabled. Vehicles carry it on
// their parts, switched on when they become a wreck; the battle adds one with
// "bodyThud" to the flung driver of the player's tank.
class PlayOnCollision : public engine::Component {
 public:
  std::string audioName;
  float nextTime = 0;
  static inline float timeLimit = 0.5f;

  static void Register();
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

// A kill zone: what falls into it leaves the battle. A projectile goes back to its pool
// through the battle's DestroyBullet; a part of a living vehicle ends that vehicle (its
// health drops to 0 and the battle's own death handling wrecks it); a part of a wreck
// is switched off; anything else is destroyed. So no battle list keeps a destroyed
// vehicle behind the battle's back.
class ClearColliders : public engine::Component {
 public:
  static void Register();
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

// The battle's pick-up coin: the first tank collider of the player's side ("PlayerTank")
// that enters its trigger collects it, once: one coin flies to the HUD, one coin is
// credited, and the coin destroys itself. Other layers are ignored.
class Coin : public engine::Component {
 public:
  bool collected = false;

  static void Register();
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};
