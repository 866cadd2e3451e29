// One burning blob of napalm, in two parts: the blob's body (a small solid ball that
// bounces and rests on the ground, NapalmCollisionBehaviour on its collider) and, on a
// child, the fire (NapalmFireBehaviour) with its trigger, its free flame and the flame
// that sticks to a vehicle.
//
// A blob does nothing until Init. From then on every vehicle of its hit layers that
// touches the fire burns while the blob burns, losing `damage` over `durationAttached`
// seconds (damage per second `dps`), whether or not it drove on. The first such vehicle
// that the blob meets before it has touched the ground catches it: the blob sticks and
// rides on it for `durationAttached` seconds; should that vehicle die first, the blob drops
// off and burns on the ground. A free blob burns until `maxDuration` and is removed
// `maxDuration` seconds after it stops.
//
// The blob holds its vehicles by weak handles: a vehicle the battle removes simply drops
// out of the burning set.
#pragma once

#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particles.h"
#include "engine/scene/component.h"

class Vehicle;

class NapalmFireBehaviour : public engine::Component {
 public:
  int hitMask = 0;
  float damage = 0;
  float maxDuration = 12;
  float durationAttached = 3;
  engine::Handle<Vehicle> attachedVehicle;
  std::vector<engine::Handle<Vehicle>> damageVehicles;
  engine::Handle<engine::Collider2D> parentCollider;
  engine::Handle<engine::Rigidbody2D> parentRigidbody;
  bool canAttachToVehicles = false;
  engine::Handle<engine::ParticleSystem> bigParticles, smallParticles;
  float dps = 0;
  float time = 0;
  bool stopped = true;

  // Starts burning.
  void Init();
  // Stops burning (once): the vehicles stop burning and the blob goes maxDuration later.
  void Stop();
  bool Attached() const { return attached_; }

  void OnTriggerEnter2D(engine::Collider2D& other) override;

  static void Register();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  // The blob stuck on a vehicle that died: it falls off and burns on as a free blob.
  void FallOff(Vehicle* v);
  void SetBlobLayer(int layer);
  bool attached_ = false;
};

// On the blob's body: its first touch of the ground forbids the blob to stick to a
// vehicle for good.
class NapalmCollisionBehaviour : public engine::Component {
 public:
  engine::Handle<NapalmFireBehaviour> fireBehaviour;

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  static void Register();
};
