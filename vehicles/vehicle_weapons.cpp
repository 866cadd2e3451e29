// Vehicle weapons: the Shoot dispatch, one projectile (ShootCannon), the burst and
// battery routines, the shoot-point choice and the per-frame reload and heat upkeep.
// Projectiles come from the battle's pools; with no battle (the garage) each shot builds
// its own set, destroyed 1.2 s later.
#include <cmath>

#include "vehicles/projectiles/bullet_container.h"
#include "core/audio/audio_map.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "vehicles/battle_link.h"
#include "vehicles/guided_missile_behaviour.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kReloadExtra = 0.15f;        // added to every cannon and grenade reload
constexpr float kBurstLockShare = 0.7f;      // bursts cool while heat >= this x maxTime
constexpr float kGarageShotLife = 1.2f;      // seconds a garage projectile set lives
constexpr float kShootParticlesLife = 10.0f; // seconds before a shot's particles switch off
// Added to the shoot point's z for the projectile's position.
constexpr float kShotDepth = -0.1f;

// Where a projectile fired from the shoot point P starts: at P, unless the barrel, from
// the part P sits on (the gun's pivot) to P, meets something that both the projectile
// and the shooter's body collide with (an enemy pressed against the firing tank, a bank
// of ground). Then it starts where the swept projectile first touches that, so it hits
// at once instead of starting inside or beyond it. What the shooter drives through
// (wrecks, debris) its barrel reaches through too; its own colliders and trigger zones
// do not stop the shot.
engine::Vec2 ShotStart(const engine::Transform& P, const engine::GameObject& projectile,
                       const engine::Transform& shooter) {
  // Force fields are taken out of the sweep, so one that reaches over the barrel does not pull the
  // shot's start back. The mask is looked up once and kept.
  static const uint32_t forceFields = engine::Layers::GetMask({"ForceField", "ForceFieldRight"});
  const engine::Vec3 muzzle3 = P.position();
  const engine::Vec2 muzzle{muzzle3.x, muzzle3.y};
  // Without a parent there is no pivot to sweep from, so the shot starts at the muzzle.
  if (!P.parent()) return muzzle;
  const engine::Vec3 pivot3 = P.parent()->position();
  const engine::Vec2 pivot{pivot3.x, pivot3.y};
  const engine::Vec2 barrel = muzzle - pivot;
  const float length = barrel.Magnitude();
  // Guards the division by the length below; written as a negation, it also catches a NaN length.
  if (!(length > 1e-4f)) return muzzle;
  const auto* collider = projectile.GetComponentInChildren<engine::Collider2D>(true);
  if (!collider) return muzzle;
  const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(collider);
  // A collider of another shape is swept as a thin line, with radius 0.
  const float radius = circle ? circle->radius() : 0;
  // Only layers that both the projectile and the shooter collide with remain, which is what lets
  // the barrel reach through wrecks and debris.
  const uint32_t mask = engine::Physics2D::GetLayerCollisionMask(projectile.layer()) &
                        engine::Physics2D::GetLayerCollisionMask(shooter.gameObject().layer()) & ~forceFields;
  const engine::Vec2 along = barrel * (1 / length);
  for (const engine::RaycastHit2D& hit : engine::Physics2D::CircleCastAll(pivot, radius, along, length, mask)) {
    const engine::Collider2D* met = hit.collider.Get();
    if (!met || met->isTrigger() || met->transform().IsChildOf(&shooter)) continue;
    // With the pivot at x 2, a level barrel and a hit at distance 1.5, the shot starts at x 3.5.
    // The first hit that passes the tests decides, so this relies on the cast listing nearer hits
    // first.
    return pivot + along * hit.distance;
  }
  return muzzle;
}

}  // namespace

// Returns a projectile only for Cannon and Grenade, which fire within the call; the other types
// start a routine and give null. The wish is stored before the early return, because the burst and
// battery loops read it and end once it is false.
engine::GameObject* Vehicle::Shoot(bool val) {
  WantingToShoot = val;
  if (!val || aliveStuffDisabled_) return nullptr;
  switch (BulletDef.type) {
    case BulletType::Flame:
      if (!FlameRoutine) FlameRoutine = StartRoutine(FlameWeaponRoutine());
      return nullptr;
    case BulletType::Small:
      // The caller may ask again every frame while the trigger is held; a routine that is still
      // held here is not started twice.
      if (!BulletRoutine) BulletRoutine = StartRoutine(MachineGunRoutine());
      return nullptr;
    case BulletType::Missile:
    case BulletType::Laser:
      if (!BulletRoutine) BulletRoutine = StartRoutine(BurstRoutine());
      return nullptr;
    case BulletType::Lightning:
      if (!LightningRoutine) LightningRoutine = StartRoutine(LightningWeaponRoutine());
      return nullptr;
    case BulletType::Battery:
      if (!BulletRoutine) BulletRoutine = StartRoutine(BatteryRoutine());
      return nullptr;
    case BulletType::Cannon:
    case BulletType::Grenade: {
      engine::GameObject* shot = nullptr;
      if (ReloadTime <= 0) {
        // With a reloadTime of 2 s the next shot has to wait 2.15 s.
        ReloadTime = stats_.reloadTime + kReloadExtra;
        shot = ShootCannon();
      }
      // One request gives at most one shot: a request made during the reload is dropped, not
      // remembered.
      WantingToShoot = false;
      return shot;
    }
  }
  return nullptr;  // a type above 7
}

// Keeps ReloadTime moving, which has two meanings. For Cannon and Grenade it is the time left
// until the next shot; for Missile, Laser, Lightning and Battery it is heat that grows with firing
// towards maxTime. Battery heat is not lowered here, since BatteryRoutine does that itself.
void Vehicle::WeaponUpkeep(float frameTime) {
  switch (BulletDef.type) {
    case BulletType::Cannon:
    case BulletType::Grenade: {
      bool wasPositive = ReloadTime > 0;
      ReloadTime -= frameTime;
      // The time goes on falling below zero after the reload, so the sound is tied to the one
      // frame that crosses zero.
      if (wasPositive && ReloadTime <= 0)
        AudioMap::PlayClipAt("tankGunReloaded", transform().position(), AudioMap::instance().effectsMixerGroup);
      // With reloadTime 2 a fresh shot leaves 2.15 and so a progress of -0.075: all lights are
      // dark for the first 0.15 s. In a group of four the second light comes on at 0.25, with 1.5
      // s left.
      float progress = stats_.reloadTime != 0 ? 1 - ReloadTime / stats_.reloadTime : 1;
      size_t light = 0;
      for (int n : lightsPerBatch) {
        for (int j = 0; j < n && light < reloadLights.size(); ++j, ++light)
          if (reloadLights[light]) reloadLights[light]->SetEnabled(progress >= static_cast<float>(j) / n);
      }
      break;
    }
    case BulletType::Missile:
    case BulletType::Lightning:
    case BulletType::Laser:
      // Cools only while the trigger is released, and never below zero.
      if (!WantingToShoot) ReloadTime = std::max(0.0f, ReloadTime - frameTime);
      break;
    default:
      break;
  }
  if (BulletDef.type == BulletType::Lightning && lightningLiquidTank && BulletDef.maxTime != 0) {
    engine::Vec3 p = lightningLiquidTank->localPosition();
    // Heat of 3 with maxTime 12 puts the liquid a quarter of the way from the first height to the
    // second.
    p.y = engine::Mathf::Lerp(lightningLiquidTankMoveFrom, lightningLiquidTankMoveTo, ReloadTime / BulletDef.maxTime);
    lightningLiquidTank->SetLocalPosition(p);
  }
}

engine::GameObject* Vehicle::ShootCannon() { return ShootCannon(0); }

// Fires one projectile from the current shoot point, turned by addAngle. Without a shoot point
// nothing happens and null is returned. If the set holds no projectile, recoil, shake and
// particles still run and the result is null.
engine::GameObject* Vehicle::ShootCannon(float addAngle) {
  engine::Transform* P = GetCurrentShootTransform();
  const bool battery = BulletDef.type == BulletType::Battery;
  if (battery && P)
    if (auto* rack = P->gameObject().GetComponent<engine::SpriteRenderer>()) rack->SetEnabled(false);
  if (!P) return nullptr;
  const engine::Vec3 at = P->position();
  const AudioMap& sounds = AudioMap::instance();
  if (!BulletDef.shootAudioName.empty()) AudioMap::PlayClipAt(BulletDef.shootAudioName, at, sounds.effectsMixerGroup);

  const bool inBattle = battle_link::InBattle();
  std::optional<BulletObject> set = inBattle ? battle_link::GetBullet(*this)
                                             : battle_link::NewBullet(BulletDef, transform().parent());
  if (set && !inBattle) {
    for (auto* part : {set->bullet.Get(), set->groundHitExplosion.Get(), set->shootParticles.Get(),
                       set->tankHitExplosion.Get()})
      if (part) engine::Destroy(part, kGarageShotLife);
  }
  const float side = SideFactor();
  // The shot's direction: the shoot point's right axis turned by addAngle in its frame.
  const engine::Vec2 direction = P->TransformDirection(engine::Vec2::FromAngle(addAngle));
  engine::GameObject* projectile = set ? set->bullet.Get() : nullptr;
  if (projectile) {
    for (int i = 0; i < projectile->transform().childCount(); ++i) {
      engine::GameObject& child = projectile->transform().GetChild(i)->gameObject();
      if (child.GetComponent<engine::SpriteRenderer>()) child.SetActive(true);
    }
    // A battery missile points along its rack's parent, while its velocity below still follows the
    // shoot point's direction.
    engine::Vec2 facing = battery && P->parent() ? P->parent()->right() : direction;
    projectile->transform().SetRotation(std::atan2(facing.y, facing.x) * engine::Mathf::Rad2Deg);
    projectile->SetLayer(BulletLayer);
    if (Enemy) projectile->SetLayer(engine::Layers::NameToLayer("EnemyBullet"));
    // Must come after the layer is set, because ShotStart builds its mask from the projectile's
    // layer.
    const engine::Vec2 start = ShotStart(*P, *projectile, transform());
    projectile->transform().SetPosition({start.x, start.y, at.z + kShotDepth});
    if (auto* trail = projectile->GetComponentInChildren<engine::TrailRenderer>(true))
      trail->SetSortingLayerName("Trail");

    Bullet record;
    record.transform = &projectile->transform();
    record.definition = BulletDef;
    record.owner = &transform();
    record.damage = stats_.damage;
    // Measured from the muzzle, even when ShotStart has moved the projectile back along the
    // barrel.
    record.startX = at.x;
    record.bulletObject = set;
    record.cacheIndex = BulletTypeIndex;
    record.hitMask = static_cast<int>(hitMask);
    record.explodeDelayed = BulletDef.type != BulletType::Cannon;
    record.guidedMissile = projectile->GetComponent<GuidedMissileBehaviour>();
    // One record, shared by the battle's live list and the projectile's holder.
    std::shared_ptr<Bullet> live = battle_link::AddBullet(record);

    // Switched on only after the layer, position and record are set, so a reused projectile does
    // not show up where it last was.
    projectile->SetActive(true);
    if (auto* rb = projectile->GetComponent<engine::Rigidbody2D>()) {
      rb->SetSimulated(true);
      rb->SetVelocity(direction * BulletDef.speed * side);
      rb->SetGravityScale(BulletDef.bulletGravityScale);
    }
    if (auto* container = projectile->GetComponent<BulletContainer>()) container->Bullet = live;
  }

  // Pushes against the shoot point's right axis; the random turn in addAngle changes the shot but
  // not the recoil.
  AddRecoil(-P->right() * BulletDef.recoil * side);

  if (set && set->shootParticles) {
    engine::GameObject* particles = set->shootParticles.Get();
    particles->SetActive(true);
    particles->transform().SetPosition(at);
    particles->transform().SetRotation(P->rotation());
    if (auto* ps = particles->GetComponent<engine::ParticleSystem>()) {
      // A reused effect may still be playing, so it is stopped first and then starts from the
      // beginning.
      ps->Stop(true);
      ps->Play();
    }
    if (inBattle) {
      // The particles may be gone when the delay runs out, so the callback holds a handle and
      // checks it.
      engine::Handle<engine::GameObject> weak(particles);
      battle_link::Delay(kShootParticlesLife, [weak] {
        if (weak) weak->SetActive(false);
      });
    }
  }
  TurnShootParticlesOn();
  float shake = 0.5f * shootShakeMultiplier * battle_link::variables().cameraShootShake;
  if (inBattle) battle_link::AddCameraShake({shake, shake});
  DoCannonMove(stats_.reloadTime);
  return projectile;
}

// For a Small weapon each call also moves on to the next shoot point, so call it once per shot. A
// Battery's slot follows from its heat and changes only when ReloadTime does.
engine::Transform* Vehicle::GetCurrentShootTransform() {
  if (BulletDef.type == BulletType::Small) {
    if (bulletShootTransforms.empty()) return nullptr;
    if (currentShootTransform < 0 || currentShootTransform >= static_cast<int>(bulletShootTransforms.size()))
      currentShootTransform = 0;
    engine::Transform* t = bulletShootTransforms[currentShootTransform].Get();
    currentShootTransform = (currentShootTransform + 1) % static_cast<int>(bulletShootTransforms.size());
    return t;
  }
  if (BulletDef.type == BulletType::Battery) {
    int i = GetCurrentShootTransformIndex(true);
    if (i < 0 || i >= static_cast<int>(bulletShootTransforms.size())) return nullptr;
    return bulletShootTransforms[i].Get();
  }
  return turretMarker.Get();
}

// Turns heat into a rack slot. With 4 slots and maxTime 8, heat of 0, 2, 4 and 6 gives slots 0, 1,
// 2 and 3. Full heat gives 4, one past the last slot, which the clamped form brings back to 3.
int Vehicle::GetCurrentShootTransformIndex(bool clamped) const {
  int n = static_cast<int>(bulletShootTransforms.size());
  float ratio = BulletDef.maxTime != 0 ? ReloadTime / BulletDef.maxTime : 0;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  int index = static_cast<int>(std::nearbyint(engine::Mathf::Lerp(0, static_cast<float>(n), ratio)));
  if (clamped) index = engine::Mathf::Clamp(index, 0, std::max(0, n - 1));
  return index;
}

// Fires while the trigger is held and the heat is below maxTime, then may lock the weapon. While
// it runs, BulletRoutine stays held and Shoot cannot start another burst.
engine::Routine Vehicle::BurstRoutine() {
  const float maxTime = BulletDef.maxTime;
  while (WantingToShoot && ReloadTime < maxTime) {
    if (cannonRoutineTime <= 0) {
      float spread = BulletDef.angleRandomization;
      // A draw of 0.75 with spread 4 turns the shot by 2. The draw comes from the Gameplay
      // generator, apart from the Presentation one that picks muzzle flashes.
      ShootCannon(engine::Mathf::Lerp(-spread, spread, engine::Random::Gameplay().Value()));
      // Added rather than assigned, so the overshoot of a fixed step counts towards the next shot.
      // With an interval of 0.25 and steps of 0.02 the shots come 13 and then 12 steps apart,
      // which keeps the average right.
      cannonRoutineTime += BulletDef.perMissileTime;
      ReloadTime += BulletDef.perMissileTime;
    }
    co_await engine::WaitForFixedUpdate{};
    cannonRoutineTime -= engine::Time::fixedDeltaTime();
  }
  // With maxTime 4 a burst that ends at full heat holds the weapon until the heat is below 2.8.
  // One that ends cooler than that frees it at once.
  while (ReloadTime >= kBurstLockShare * maxTime) {
    co_await engine::WaitForFixedUpdate{};
    ReloadTime -= engine::Time::fixedDeltaTime();
  }
}

engine::Routine Vehicle::BatteryRoutine() {
  const float maxTime = BulletDef.maxTime;
  const float slot = BulletDef.perMissileTime;
  // Fires only if a whole slot of heat still fits: with maxTime 8 and slot 2 there are four shots,
  // at heat 0, 2, 4 and 6.
  while (WantingToShoot && slot <= maxTime - ReloadTime) {
    if (batteryRoutineTime <= 0) {
      // Must run before the heat is raised, since the shot picks its slot from ReloadTime; the
      // other way round the first slot would be passed over.
      ShootCannon();
      ReloadTime += slot;
      batteryRoutineTime += stats_.reloadTime;
    }
    co_await engine::WaitForFixedUpdate{};
    batteryRoutineTime -= engine::Time::fixedDeltaTime();
  }
  // The heat stands still for the time of one slot before the cooling below begins.
  for (float t = 0; t < slot;) {
    co_await engine::WaitForFixedUpdate{};
    t += engine::Time::fixedDeltaTime();
  }
  // Holds the weapon until more than one slot of heat is free: from 8 with slot 2 it cools to just
  // below 6. A salvo that was released early, at heat 2, passes straight through.
  while (ReloadTime >= maxTime - slot) {
    co_await engine::WaitForFixedUpdate{};
    ReloadTime -= engine::Time::fixedDeltaTime();
  }
  batteryRoutineTime = 0;
}

void Vehicle::StopShootSound() {
  engine::AudioSource* s = ShootSound.Get();
  if (!s) return;
  s->Stop();
  // The vehicle's own audio source is kept for later shots and only let go of; another source was
  // playing on its own object, which is destroyed with it.
  if (s == audioSourceShoot.Get()) ShootSound = nullptr;
  else engine::Destroy(&s->gameObject());
}

void Vehicle::TurnMuzzlesOff() {
  MuzzlesOn = false;
  // Switched off here as well, because MuzzleFlashRoutine looks at the flag only after its wait
  // and would leave a flash showing for up to muzzleTime. The routine itself stays alive and waits
  // for MuzzlesOn.
  for (auto& m : bulletMuzzles)
    if (m) m->SetEnabled(false);
}
