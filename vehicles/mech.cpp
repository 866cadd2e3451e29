/*
 * Adds a kicking turret and a missile gauge to the walker. AddRecoil restarts KickRoutine, which
 * writes turretAngleTarget in timed stages, and TurretStep, run after the walker's own update,
 * eases the turret toward that target plus the chassis slope. The same step cools the weapon and
 * redraws the gauge from ReloadTime.
 */
#include "vehicles/mech.h"

#include <cmath>

#include "engine/core/time.h"
#include "vehicles/template_links.h"

namespace {

constexpr float kKickStep = 0.167f;

}  // namespace

int Mech::HiddenMissiles(int n, float reloadTime, float maxTime) {
  const float ratio = maxTime > 0 ? reloadTime / maxTime : 0;
  // Four missiles at a heat of 3 out of 10 give 1.2, so one is hidden. A maxTime of 0 hides none.
  return static_cast<int>(std::nearbyint(engine::Mathf::Lerp(0, static_cast<float>(n), ratio)));
}

void Mech::Start() {
  Walker::Start();
  turretAngularVelocity = 0;
  if (!bulletShootTransforms.empty() && bulletShootTransforms[0]) turretTransform = bulletShootTransforms[0]->parent();
}

void Mech::Update() {
  Walker::Update();
  TurretStep(engine::Time::deltaTime());
}

void Mech::TurretStep(float frameTime) {
  const float slope = Flipped() ? -chassisRotationTarget : chassisRotationTarget;
  // The limits bound the kick and not the slope: a slope of 10 with a target of 30 gives 10 + 25 =
  // 35.
  const float target = slope + engine::Mathf::Clamp(turretAngleTarget, turretAngleMin, turretAngleMax);
  // The smoothing time scales with the frame, so a larger turretAngleDampSpeed makes the turret
  // slower; the floor keeps it above zero when the frame time is 0.
  currentTurretAngle = engine::Mathf::SmoothDampAngle(currentTurretAngle, target, turretAngularVelocity,
                                                      std::max(1e-4f, turretAngleDampSpeed * frameTime), frameTime);
  if (engine::Transform* t = turretTransform.Get()) {
    engine::Vec3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, currentTurretAngle});
  }
  if (!WantingToShoot && !BulletRoutine) ReloadTime = std::max(0.0f, ReloadTime - frameTime);
  // A dead mech outside the garage is left alone, so sprites hidden by PreDestroy stay hidden.
  if (CurrentHealth > 0 || inGarage) {
    const int n = static_cast<int>(missileSprites.size());
    const int hidden = HiddenMissiles(n, ReloadTime, BulletDef.maxTime);
    for (int i = 0; i < n; ++i)
      if (engine::SpriteRenderer* s = missileSprites[static_cast<size_t>(i)].Get()) s->SetEnabled(i >= hidden);
  }
}

void Mech::AddRecoil(engine::Vec2) {
  if (turretRecoilRoutine.IsRunning()) {
    turretAngleTarget = currentTurretAngle;
    // Three quick shots give 0.501, a kick of about 12.5 degrees with the default maximum of 25.
    recoilFactor += kKickStep;
    // The old routine must stop first, or two would write turretAngleTarget.
    StopRoutine(turretRecoilRoutine);
  } else {
    recoilFactor = kKickStep;
  }
  turretRecoilRoutine = StartRoutine(KickRoutine());
}

engine::Routine Mech::KickRoutine() {
  co_await engine::WaitForSeconds{recoilDelay};
  turretAngleTarget = engine::Mathf::LerpAngle(0, turretAngleMax, recoilFactor);
  co_await engine::WaitForSeconds{recoilTime};
  turretAngleTarget = engine::Mathf::LerpAngle(0, turretAngleMin, recoilFactor);
  co_await engine::WaitForSeconds{recoilReboundTime};
  turretAngleTarget = 0;
  turretRecoilRoutine = {};
}

void Mech::PlayGroup(bool play) {
  const int i = GetCurrentShootTransformIndex(true);
  // An index without a group does nothing, so a shoot point may lack particles.
  if (i < 0 || i >= static_cast<int>(shootParticleGroups.size())) return;
  for (auto& handle : shootParticleGroups[static_cast<size_t>(i)].group)
    if (engine::ParticleSystem* ps = handle.Get()) play ? ps->Play() : ps->Stop();
}

void Mech::TurnShootParticlesOn() { PlayGroup(true); }
void Mech::TurnShootParticlesOff() { PlayGroup(false); }

void Mech::SetDustColors(const std::vector<engine::Color>& colors) {
  // The shorter list sets the count; particles beyond it keep their colours.
  for (size_t i = 0; i < walkParticles.size() && i < colors.size(); ++i)
    if (engine::ParticleSystem* ps = walkParticles[i].Get()) ps->startColor = ps->startColorAlt = colors[i];
}

void Mech::PreDestroy() {
  Walker::PreDestroy();
  for (auto& s : missileSprites)
    if (s) s->SetEnabled(false);
}

void Mech::OwnFields(engine::ComponentType<Mech>& t) {
  using vehicle_templates::LinkList;
  using vehicle_templates::Value;
  Value(t, "turretAngleMin", &Mech::turretAngleMin);
  Value(t, "turretAngleMax", &Mech::turretAngleMax);
  Value(t, "recoilDelay", &Mech::recoilDelay);
  Value(t, "recoilTime", &Mech::recoilTime);
  Value(t, "recoilReboundTime", &Mech::recoilReboundTime);
  Value(t, "turretAngleDampSpeed", &Mech::turretAngleDampSpeed);
  LinkList(t, "missileSprites", &Mech::missileSprites);
}
