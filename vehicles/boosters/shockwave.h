// Shockwave: the ring the shockwave booster spreads from its vehicle. It grows from scale
// 1 to `radius` over `time` seconds of physics steps (ease out quart) and fades in its
// last quarter second; then its collider goes off and the ring is removed once its sound
// has ended. Every vehicle but its owner that the ring reaches is hit once: damage, an
// upward push away from the centre and a spin; while a vehicle stays inside it is pushed
// sideways each physics step, also after its hit. `progress` (the booster value, 0..1)
// places every damage, force and torque between its low and high ends; in a two-against-
// two match forces and torques are halved.
#pragma once

#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

class Vehicle;

class Shockwave : public engine::Component {
 public:
  float progress = 0;
  float time = 2;
  float radius = 15;
  float minDamage = 5, maxDamage = 10;
  float enterMinForce = 10, enterMaxForce = 20;
  float enterMinTorque = 2, enterMaxTorque = 5;
  float stayMinForce = 10, stayMaxForce = 20;
  float stayMinTorque = 2, stayMaxTorque = 5;
  std::vector<engine::Handle<Vehicle>> vehiclesHit;

  Vehicle* Owner() const;
  void SetOwner(Vehicle* owner);

  // What the ring does at its first contact with a vehicle's collider, and each physics
  // step while one of a vehicle's colliders stays inside (public for the tests).
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;

  static void Register();

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine Grow();
  // The force and torque factor of the mode: one half in a two-against-two match.
  static float ModeFactor();
  engine::Vec3 Away(const engine::Collider2D& other) const;
  engine::Handle<Vehicle> owner_;
  bool grown_ = false;
};
