// GuidedMissileBehaviour: the weaving, accelerating and seeking flight of a guided
// missile. Each time its pooled projectile is shown for a shot it waits for the launch
// (active, moving, with a definition), then for 2.5 s steers the body's velocity once per
// physics step: a sine weave across the flight, growing speed along it, and a turn of at
// most maxSeekAngle degrees per step toward seekTarget while that is within seekRadius.
// After that the missile flies on under its body alone. Only battery projectiles are
// given a definition; any other projectile with this component flies as launched.
#pragma once

#include "core/catalogue/bullet_definition.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class Vehicle;

class GuidedMissileBehaviour : public engine::Component {
 public:
  static constexpr float kFlightTime = 2.5f;

  engine::Handle<Vehicle> seekTarget;  // written by the battle's projectile upkeep
  engine::Handle<engine::Rigidbody2D> rb;

  void SetBulletDefinition(const BulletDefinition& def);
  const BulletDefinition* bulletDefinition() const { return hasDefinition_ ? &definition_ : nullptr; }
  // The forward part of the flight vector last used (before the turn), for tests.
  float lastForwardSpeed() const { return lastForward_; }
  bool isSteering() const { return steering_; }

  static void Register();

 protected:
  void OnEnable() override;

 private:
  engine::Routine SeekRoutine();
  BulletDefinition definition_;
  bool hasDefinition_ = false;
  bool steering_ = false;
  float lastForward_ = 0;
};
