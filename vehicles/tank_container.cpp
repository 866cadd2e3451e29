/*
 * Turns a tank's speed and throttle into what is seen and heard of it. Vehicle::SetMovement
 * integrates the speed and hands it with the throttle to SetSpeed, which drives wheel motors and
 * chains, then dust, fumes and engine sound. The cannon kick runs beside this as a routine that
 * keeps the rest position in cannonPos, where ResetCannon finds it. Handles in the part lists may
 * be unset, so the loops test each one before use.
 */
#include "vehicles/tank_container.h"

#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/sprites.h"
#include "vehicles/battle_link.h"
#include "vehicles/chain.h"

void TankContainer::Awake() {
  // This override replaces Vehicle::Awake, so it runs the creation step itself; without it the
  // wheel colliders and the health bar's renderers would stay unset.
  CreationStep();
  rigidbody_ = GetComponent<engine::Rigidbody2D>();
}

void TankContainer::SetSkin(const TankSkin& skin) {
  auto paint = [](const std::string& name, std::vector<engine::Handle<engine::SpriteRenderer>>& part) {
    if (name.empty() || part.empty()) return;
    auto sprite = engine::Sprites::Get(name);
    if (!sprite) return;
    for (auto& r : part)
      if (r) r->SetSprite(sprite);
  };
  paint(skin.gun, gunSprite);
  paint(skin.gunRecoil, gunRecoilSprite);
  paint(skin.turret, turretSprite);
  paint(skin.chassisLower, chassisLowerSprite);
  paint(skin.chassisTop, chassisTopSprite);
  paint(skin.cogwheel, cogwheelSprite);
  paint(skin.smallWheel, smallWheelSprite);
  paint(skin.wheel, wheelSprite);
  paint(skin.suspension, suspensionSprite);
}

float TankContainer::EngineMaxPitch() const { return battle_link::variables().engineMaxPitch; }

void TankContainer::SetSpeed(float speed, float movement) {
  const Variables& vars = battle_link::variables();
  for (auto& j : wheelJoints) {
    engine::WheelJoint2D* joint = j.Get();
    if (!joint) continue;
    // Suspension and motor are each copied, changed and set back, so the fields not named here
    // keep the joint's own values.
    engine::JointSuspension2D s = joint->suspension();
    s.frequency = vars.wheelSuspensionFrequency;
    s.dampingRatio = vars.wheelSuspensionDampening;
    joint->SetSuspension(s);
    engine::JointMotor2D m = joint->motor();
    m.motorSpeed = speed;
    joint->SetMotor(m);
  }
  for (auto& c : chains)
    if (c) c->wheelSpeed = speed;

  // Dust is thickest when the throttle is held and the tank barely moves: with
  // maxDustParticleSpeed 400 and speed -100 the factor is 1 - 0.25 = 0.75 of maxDustPartices, and
  // from 400 up it is 0.
  float dust = 0;
  if (movement != 0 && vars.maxDustParticleSpeed > 0)
    dust = engine::Mathf::Lerp(0, static_cast<float>(vars.maxDustPartices),
                               engine::Mathf::Clamp01(1 - std::fabs(speed) / vars.maxDustParticleSpeed));
  SetDustEmission(dust, movement * 10);
  SetFumeEmission(vars.defaultFumes + std::fabs(movement) * vars.speedFumes);

  if (engine::AudioSource* engineSound = audioSourceEngine.Get()) {
    const bool legged = locomotion == Locomotion::Walking;
    // Pitch and volume climb under throttle and fall twice as fast without it.
    float d = movement != 0 ? 1.0f : -2.0f;
    float step = d * vars.engineSoundAlteringSpeed * engine::Time::deltaTime();
    float top = EngineMaxPitch();
    float bottom = legged ? 0.0f : vars.engineMinVolume;
    // The inner max keeps the clamp's upper bound from dropping below its lower one when the tuned
    // top is under 1.
    engineSound->SetPitch(engine::Mathf::Clamp(engineSound->pitch() + step, 1.0f, std::max(1.0f, top)));
    engineSound->SetVolume(
        engine::Mathf::Clamp(engineSound->volume() + step, bottom, std::max(bottom, vars.engineMaxVolume)));
  }
}

void TankContainer::SetDustColors(const std::vector<engine::Color>& colors) {
  // A list shorter than the dust systems colours those it covers; the catalogue check
  // reports such a level.
  for (size_t i = 0; i < dustParticles.size() && i < colors.size(); ++i)
    if (dustParticles[i]) dustParticles[i]->startColor = dustParticles[i]->startColorAlt = colors[i];
}

void TankContainer::DisableAliveStuff() {
  Vehicle::DisableAliveStuff();
  SetFumeEmission(0);
  for (auto& d : dustParticles)
    if (d) {
      d->rateOverTime = 0;
      d->velocityOverLifetimeX = 0;
    }
}

void TankContainer::AddRecoil(engine::Vec2 force) {
  if (recoilRigidbody) recoilRigidbody->AddForce(force);
}

void TankContainer::DoCannonMove(float time) {
  // A shot during a running kick starts no second one, so KickRoutine never samples a
  // half-recoiled cannon as its rest position.
  if (cannons.empty() || cannonRoutine.IsRunning()) return;
  cannonRoutine = StartRoutine(KickRoutine(time));
}

engine::Routine TankContainer::KickRoutine(float time) {
  auto first = [this]() -> engine::Transform* { return cannons.empty() || !cannons[0] ? nullptr : &cannons[0]->transform(); };
  if (engine::Transform* c = first()) cannonPos = c->localPosition();
  const engine::Vec3 out = cannonPos + engine::Vec3{cannonOffset, 0, 0};
  // A time of 0.4 gives 0.02 s out and 0.38 s back.
  const float outTime = 0.05f * time, backTime = 0.95f * time;
  for (float elapsed = 0; elapsed < outTime;) {
    if (engine::Transform* c = first()) c->SetLocalPosition(engine::Vec3::Lerp(cannonPos, out, elapsed / outTime));
    elapsed += engine::Time::deltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
  for (float elapsed = 0; elapsed < backTime;) {
    if (engine::Transform* c = first()) c->SetLocalPosition(engine::Vec3::Lerp(out, cannonPos, elapsed / backTime));
    elapsed += engine::Time::deltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
  // The loop ends before its factor reaches 1, so the exact rest position is written last.
  if (engine::Transform* c = first()) c->SetLocalPosition(cannonPos);
}

void TankContainer::ResetCannon() {
  // Only a kick sets cannonPos, so with none running there is nothing to restore.
  if (!cannonRoutine.IsRunning()) return;
  StopRoutine(cannonRoutine);
  if (!cannons.empty() && cannons[0]) cannons[0]->transform().SetLocalPosition(cannonPos);
  cannonRoutine = {};
}

void TankContainer::HideMuzzles() {
  for (auto& m : bulletMuzzles)
    if (m) m->SetEnabled(false);
  for (size_t i = 0; i < cannons.size() && i < cannonPositions.size(); ++i)
    if (cannons[i]) cannons[i]->transform().SetLocalPosition(cannonPositions[i]);
}

void TankContainer::SetFumeEmission(float emission) {
  for (auto& f : fumes)
    if (f) f->rateOverTime = fumeMultiplier * emission;
}

void TankContainer::SetDustEmission(float emission, float xMultiplier) {
  bool ground = false;
  // No emission gives no dust on the ground or off it: the ray is only cast when it
  // can change the answer.
  if (!dustParticles.empty() && emission > 0) {
    engine::Vec2 from = transform().position();
    // Down is the body's own, so the ray tilts with the tank on a slope.
    engine::Vec2 down = -transform().up();
    ground = static_cast<bool>(
        engine::Physics2D::Raycast(from, down, dustRaycastDistance, engine::Layers::GetMask({"Ground"})));
  }
  for (auto& d : dustParticles) {
    if (!d) continue;
    d->rateOverTime = ground ? emission : 0;
    d->velocityOverLifetimeX = xMultiplier;
  }
}
