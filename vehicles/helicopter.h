// Helicopter: the flying boss. A Vehicle on a kinematic body that hovers a few units
// above the player's tank (and always above the ground) with a slow bob, drifts along x
// by the speed and throttle the enemy logic gives it, tilts while it moves, can be
// pushed by shockwaves (ExtraMove, a push that decays to zero), and spins its rotors:
// the main rotor by stepping its x scale, the rear rotor by swinging its angle.
#pragma once

#include "engine/render/renderer.h"
#include "engine/scene/templates.h"
#include "vehicles/vehicle.h"

class Helicopter : public Vehicle {
 public:
  // ---- Template fields ----
  float minAngle = 0, maxAngle = 0;      // tilt targets (degrees) moving toward +x / -x
  float heightOscillationTime = 0.5f;    // bobbing frequency, cycles per second
  float heightOscillation = 0.5f;        // bobbing amplitude
  float unitsAbovePlayer = 5;
  engine::Handle<engine::SpriteRenderer> mainRotor, rearRotor;

  // ---- Run-time state ----
  float targetSpeed = 0, targetMovement = 0;
  float currentSpeed = 0, currentMovement = 0;
  engine::Vec2 currentExtra;  // the push's smoothing velocity

  engine::Vec2 ExtraMove() const { return extraMove_; }
  void SetExtraMove(engine::Vec2 push) { extraMove_ = push; }

  // The enemy logic's speed and throttle become the flight's targets.
  void SetSpeed(float speed, float movement) override;
  void DisableAliveStuff() override;

  // The height it hovers toward: above the player by unitsAbovePlayer and at least 2
  // above the ground, bobbing by the oscillation at the bob time.
  static float HoverHeight(float playerY, float unitsAbovePlayer, float groundY, float bobTime,
                           float oscillationTime, float oscillation);
  // One physics step of the flight (the flight routine runs it every step).
  void FlightStep(float dt);

  static void Register();
  static void OwnFields(engine::ComponentType<Helicopter>& t);

 protected:
  void Start() override;

 private:
  engine::Routine FlightRoutine();
  engine::Handle<engine::Rigidbody2D> body_;
  engine::Vec2 extraMove_;
  float heightVelocity_ = 0, angleVelocity_ = 0;
  float speedVelocity_ = 0, movementVelocity_ = 0;
  float bobTime_ = 0, rotorTime_ = 0, rearRotorAngle_ = 0;
  float nextScale_ = 0.25f, previousScale_ = 1;
};
