// Mine: the mine booster's charge on the ground. Laid under its vehicle, it grows in with
// an elastic bounce, arms (its trigger on) and comes to rest: 2 s after arming its body is
// held still where it lies. The first collider on one of its trigger layers (`layerMask`)
// that touches it starts the fuse (the mine shows itself if hidden): the light blinks five
// times with a beep, then the blast damages and pushes every vehicle on those layers in
// its radius once, with no fall-off. The booster value (0..1) places the fuse time, the
// radius, the damage and the push between their ends.
//
// The layer of the vehicle that laid it is taken out of the mask (IgnoreLayer), and the
// mine never goes off for, nor reaches, the vehicle that laid it, on whatever layer that
// vehicle is by then.
#pragma once

#include <cstdint>

#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "vehicles/boosters/booster_behaviour.h"

class Vehicle;

class Mine : public BoosterBehaviour {
 public:
  engine::Handle<engine::ParticleSystem> particles;
  engine::Handle<engine::Rigidbody2D> body;
  // The trigger that senses vehicles, and the small solid foot the mine rests on while it
  // settles.
  engine::Handle<engine::Collider2D> trigger;
  engine::Handle<engine::Collider2D> foot;
  uint32_t layerMask = 0;
  engine::Handle<engine::SpriteRenderer> mainSprite, glowSprite;
  float timeAtMinLevel = 2.5f, timeAtMaxLevel = 1.5f;
  float damageAtMinLevel = 10, damageAtMaxLevel = 10;
  float damageRangeAtMinLevel = 2.5f, damageRangeAtMaxLevel = 3;
  float forceAtMinLevel = 10, forceAtMaxLevel = 20;
  engine::RoutineHandle explosionRoutine;

  bool Detonated() const { return detonated_; }
  bool Triggered() const { return triggered_; }
  // Takes the object's layer out of the trigger and blast layers.
  void IgnoreLayer(const engine::GameObject& object);
  // The vehicle that laid the mine.
  void SetOwner(Vehicle* owner);

  // The values at the booster value.
  float FuseTime() const;
  float Radius() const;
  float Damage() const;
  float Force() const;

  void OnTriggerEnter2D(engine::Collider2D& other) override;

  static void Register();

 protected:
  void Start() override;

 private:
  engine::Routine Arm();
  engine::Routine Fuse();
  void Blast();
  engine::Handle<Vehicle> owner_;
  bool detonated_ = false;
  bool triggered_ = false;
};
