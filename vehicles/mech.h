// Mech: a walker whose turret follows the chassis slope, kicks up when it fires (each
// quick shot adds to the kick, six kick it fully) and shows the missiles left in its rack
// as sprites: a cold rack shows them all, a full heat none.
#pragma once

#include <vector>

#include "vehicles/walker.h"

class Mech : public Walker {
 public:
  struct ParticleSystemGroup {
    std::vector<engine::Handle<engine::ParticleSystem>> group;
  };
  // ---- Template fields ----
  std::vector<ParticleSystemGroup> shootParticleGroups;
  float turretAngleMin = -15, turretAngleMax = 25;
  float recoilDelay = 0.1f, recoilTime = 0.5f, recoilReboundTime = 0.25f;
  float turretAngleDampSpeed = 1;
  std::vector<engine::Handle<engine::SpriteRenderer>> missileSprites;

  // ---- Run-time state ----
  engine::Handle<engine::Transform> turretTransform;
  float turretAngularVelocity = 0, currentTurretAngle = 0, turretAngleTarget = 0, recoilFactor = 0;
  engine::RoutineHandle turretRecoilRoutine;

  // How many of n missile sprites are hidden at a heat of reloadTime out of maxTime.
  static int HiddenMissiles(int n, float reloadTime, float maxTime);

  void AddRecoil(engine::Vec2 recoil) override;
  void TurnShootParticlesOn() override;
  void TurnShootParticlesOff() override;
  void SetDustColors(const std::vector<engine::Color>& colors) override;
  void PreDestroy() override;
  // The per-frame turret, cooling and gauge step.
  void TurretStep(float frameTime);

  static void Register();
  static void OwnFields(engine::ComponentType<Mech>& t);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine KickRoutine();
  void PlayGroup(bool play);
};
