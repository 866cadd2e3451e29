// ForceField: the shield the force-field booster raises around its vehicle. It grows in
// over half a second, follows the vehicle, and stands until its health is spent:
//   - its health is a fraction of the vehicle's maximum health and its push an impulse,
//     both placed between their low and high ends by the booster value (0..1);
//   - a foreign projectile that enters it is taken out of the fight unexploded and its
//     damage is taken by the shield (Absorb), once however many contacts it makes; the
//     vehicle's own shots pass through;
//   - a vehicle that touches it is pushed away from its centre, once per frame;
//   - hits meant for the vehicle while the shield stands (blasts, flame, bullets) are
//     taken by Absorb instead of the vehicle's health;
//   - the shield fades with its health and is removed in the first frame its health is
//     0 or less. The vehicle points at its raised shield (Vehicle::ActiveForceField).
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider2d.h"
#include "engine/render/particles.h"
#include "vehicles/boosters/booster_behaviour.h"

class Vehicle;

class ForceField : public BoosterBehaviour {
 public:
  std::vector<engine::Handle<engine::ParticleSystem>> particles;
  engine::Handle<Vehicle> attachedVehicle;
  float minHealth = 0.1f, maxHealth = 0.2f;
  float minPushForce = 100, maxPushForce = 200;
  float fullHealth = 0, health = 0;
  float pushForce = 0;
  std::vector<engine::Handle<Vehicle>> vehiclesDamaged;

  // Takes a hit of `damage` at a world position: lowers the health, fades the shield by
  // what is left and throws sparks at the place.
  void Absorb(float x, float y, float damage);
  void Absorb(engine::Vec2 position, float damage) { Absorb(position.x, position.y, damage); }
  // The shield's opacity at its health: easeOutExpo of health / fullHealth, with the
  // fraction clamped to 0..1 and 0 for a shield without full health.
  static float Opacity(float health, float fullHealth);

  void OnTriggerEnter2D(engine::Collider2D& other) override;

  static void Register();

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine Appear();
};
