// The cast weapons of a vehicle, which hit without projectiles and apply their damage
// (damage per second times the physics step) themselves:
//   - the flame: a circle cast along the nozzle every physics step, growing from 1 to 10
//     units over the first second of burning; it stops at the first ground, vehicle or
//     foreign force field and burns the projectiles in front of that point;
//   - the machine gun: a warm-up, firing and cool-down state machine; each shot is one
//     ray (PvE enemies) or thin circle cast with a fading tracer line and sparks;
//   - the lightning: a beam cast every physics step that jumps from its target to the
//     other vehicles within 15 units, each further one taking less.
// Each runs as one routine per trigger pull and cools down before it ends.
#include <algorithm>
#include <cmath>

#include "vehicles/projectiles/bullet_container.h"
#include "core/audio/audio_map.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "vehicles/battle_link.h"
#include "vehicles/electricity.h"
#include "vehicles/force_field.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kFlameRadius = 1.5f;
constexpr float kFlameMinLength = 1, kFlameMaxLength = 10;
constexpr float kRelightShare = 0.7f;
constexpr float kMachineGunRadius = 0.25f;
constexpr int kSparksPerHit = 10;
constexpr float kMachineGunShake = 0.1f;
// Lower bound for the barrel's smoothing time in MachineGunRoutine: a weapon with a warmupTime of
// 0 passes 0.0001 s to SmoothDamp instead of a zero time.
constexpr float kSmoothTimeFloor = 1e-4f;
constexpr float kLightningRadius = 3, kLightningLength = 15, kChainRadius = 15;
constexpr float kLightningRecoilEvery = 0.2f, kLightningRecoil = 1;

// Clears one layer's bit: mask 0b1010 without layer 3 gives 0b0010. A layer outside 0 to 31
// returns the mask unchanged, because shifting a 32-bit value by such an amount is undefined.
uint32_t Without(uint32_t mask, int layer) { return layer >= 0 && layer < 32 ? mask & ~(1u << layer) : mask; }

}  // namespace

namespace cast_weapons {

// The three named layers are added whatever hitMask holds, and the own layer is taken out last, so
// it stays out even when it is one of those three. The machine gun builds its mask here too.
uint32_t FlameMask(uint32_t hitMask, int ownLayer) {
  return Without(hitMask | engine::Layers::GetMask({"Ground", "EnemyTankMain", "Flying"}), ownLayer);
}

// Half a second of burning gives 1 + 9 * 0.5 = 5.5 units. Times above one second rely on Lerp
// holding its upper end.
float FlameLength(float firingTime) { return engine::Mathf::Lerp(kFlameMinLength, kFlameMaxLength, firingTime); }

}  // namespace cast_weapons

// ---- Flame ----

void Vehicle::SetFlamerActive(bool val) {
  for (size_t i = 0; i < flamerParticles.size(); ++i) {
    engine::ParticleSystem* ps = flamerParticles[i].Get();
    if (!ps) continue;
    // Switching off only sets the rate to 0 and does not stop the system. A system with no stored
    // rate at its index also gets 0.
    ps->rateOverTime = val && i < flamerEmissionRates.size() ? flamerEmissionRates[i] : 0;
    // FlameWeaponRoutine calls this on each burning step, so a system that is already emitting
    // must not be started again.
    if (val && !ps->isEmitting()) ps->Play();
  }
}

void Vehicle::FlameStep(float firingTime, float dt) {
  engine::Transform* nozzle = flamethrower.Get();
  if (!nozzle) return;
  // The side factor and the x scale carry the sign of the facing, so a mirrored vehicle casts the
  // way it looks.
  const engine::Vec2 dir = nozzle->right() * (SideFactor() * transform().localScale().x);
  const uint32_t mask = cast_weapons::FlameMask(hitMask, gameObject().layer());
  const float length = cast_weapons::FlameLength(firingTime);
  // The ground stops the flame where the nozzle's line meets it; ground the cone only
  // grazes (below the nozzle, touched by its circle from the start) is no obstacle.
  const uint32_t groundMask = engine::Layers::GetMask({"Ground"});
  const engine::RaycastHit2D wall = engine::Physics2D::Raycast(nozzle->position(), dir, length, groundMask);
  const float groundAt = wall ? wall.distance : engine::Mathf::Infinity;
  // Ground is taken out of this mask because the ray above has already answered for it. The loop
  // below counts on the hits coming nearest first: its breaks end the flame at the first obstacle.
  const auto hits = engine::Physics2D::CircleCastAll(nozzle->position(), kFlameRadius, dir, length, mask & ~groundMask);
  for (const engine::RaycastHit2D& hit : hits) {
    engine::Transform* t = hit.transform();
    if (!t) continue;
    if (hit.distance > groundAt) break;
    if (auto* container = t->gameObject().GetComponentInParent<BulletContainer>()) {
      // The flame burns the projectile: it ends the normal way, with its effects.
      if (container->Bullet) battle_link::DestroyBullet(container->Bullet, 0);
      // A projectile does not shield what is behind it, so the search goes on to the next hit.
      continue;
    }
    // The vehicle's own field fails this test and falls through to the vehicle check, where a hit
    // that belongs to this vehicle is skipped.
    if (auto* field = t->gameObject().GetComponent<ForceField>(); field && field->attachedVehicle.Get() != this) {
      field->Absorb(hit.point, stats_.damage * dt);
      break;
    }
    if (Vehicle* v = t->gameObject().GetComponentInParent<Vehicle>()) {
      if (v == this) continue;
      // Damage is per second: 50 with a step of 0.02 s takes 1 health per step.
      v->CurrentHealth -= stats_.damage * dt;
      v->LastDamageDealer = this;
      break;
    }
  }
}

// ReloadTime serves as the heat: it rises with each burning step and falls while cooling. One pass
// of the outer loop is ignite, burn, stop and cool. The routine ends only at the top of a pass,
// when the trigger is found released, so a held trigger relights within the same routine.
engine::Routine Vehicle::FlameWeaponRoutine() {
  // A vehicle without a nozzle never flames (its handle stays set).
  if (!flamethrower) co_return;
  const float maxTime = BulletDef.maxTime;
  // Burning time over the whole routine. A relight does not reset it, so a flame that has already
  // grown comes back at its grown length.
  float tf = 0;
  for (;;) {
    // Ignite, or end when the trigger is no longer held.
    if (!WantingToShoot) {
      SetFlamerActive(false);
      ReloadTime = 0;
      FlameRoutine = {};
      co_return;
    }
    engine::Handle<engine::AudioSource> sound =
        AudioMap::PlayClipAt("flamerFiring", {0, 0, 0}, AudioMap::instance().effectsMixerGroup);
    // The clip starts at the origin and is then hung on the nozzle, so that it moves with the
    // vehicle.
    if (sound && flamethrower) sound->transform().SetParent(flamethrower.Get(), false);
    // Burn.
    while (WantingToShoot && ReloadTime < maxTime) {
      const float dt = engine::Time::fixedDeltaTime();
      SetFlamerActive(true);
      FlameStep(tf, dt);
      tf += dt;
      ReloadTime += dt;
      co_await engine::WaitForFixedUpdate{};
    }
    // Stop.
    SetFlamerActive(false);
    // Tested again because the sound object may have gone during the waits of the burn loop.
    if (sound) engine::Destroy(&sound->gameObject());
    // Cool until released to 0, or relight below 70 % heat while held.
    while (ReloadTime > 0) {
      // With a maxTime of 3 the limit is 2.1: a held trigger waits about 0.9 s after overheating
      // and then relights. A released trigger cools on towards 0, and pulling it again below 2.1
      // relights at once, without losing further heat.
      if (!WantingToShoot || ReloadTime >= kRelightShare * maxTime) ReloadTime -= engine::Time::fixedDeltaTime();
      if ((WantingToShoot && ReloadTime < kRelightShare * maxTime) || ReloadTime <= 0) break;
      co_await engine::WaitForFixedUpdate{};
    }
  }
}

// ---- Machine gun ----

void Vehicle::SpawnBullet(engine::Vec3 from, engine::Vec3 to, float, bool hitGround) {
  // Sparks are emitted for each call, but the tracer is optional: when all lines are still fading,
  // the shot simply has none. The unnamed float is ignored.
  for (auto& handle : hitGround ? bulletGroundSparks : bulletSparks)
    if (engine::ParticleSystem* ps = handle.Get()) {
      ps->transform().SetPosition(to);
      ps->Emit(kSparksPerHit, to);
    }
  if (bulletLines.empty()) return;
  const int n = static_cast<int>(bulletLines.size());
  // The search starts at a random line and wraps round, so with 3 lines and a start of 2 it tries
  // 2, 0, 1. The number comes from Presentation(), apart from the Gameplay() source that decides
  // the aim.
  const int start = engine::Random::Presentation().Range(0, n);
  for (int k = 0; k < n; ++k) {
    engine::LineRenderer* line = bulletLines[static_cast<size_t>((start + k) % n)].Get();
    if (!line || line->enabled()) continue;
    StartRoutine(TracerRoutine(line, from, to));
    return;
  }
}

engine::Routine Vehicle::TracerRoutine(engine::Handle<engine::LineRenderer> line, engine::Vec3 from, engine::Vec3 to) {
  // The enabled flag doubles as the busy mark: SpawnBullet passes over an enabled line until this
  // routine disables it at the end.
  line->SetEnabled(true);
  line->SetPositionCount(2);
  line->SetPosition(0, from);
  line->SetPosition(1, to);
  const engine::Color white = engine::Color::White(), clear = engine::Color::White().WithAlpha(0);
  line->startColor = line->endColor = white;
  // With a muzzleTime of 0.1 the line is half transparent at 0.05 s. With 0 the loop is skipped
  // and the line is disabled again straight away. The handle is tested after each wait, as the
  // line may be destroyed between frames.
  for (float t = 0; t < muzzleTime; t += engine::Time::deltaTime()) {
    if (!line) co_return;
    line->startColor = line->endColor = engine::Color::Lerp(white, clear, muzzleTime > 0 ? t / muzzleTime : 1);
    co_await engine::NextFrame{};
  }
  if (line) line->SetEnabled(false);
}

void Vehicle::MachineGunShot(bool shotSoundLoops) {
  engine::Transform* P = GetCurrentShootTransform();
  if (!P) return;
  const engine::Vec3 from = P->position();
  engine::Vec2 D = transform().right() * (SideFactor() * transform().localScale().x);
  // The spread is added to the direction's y and is not an angle: 0.1 on a direction of (1, 0)
  // tilts the shot by about 5.7 degrees. The recoil below uses the same tilted direction.
  D.y += engine::Random::Gameplay().Range(BulletDef.targetVarianceMin, BulletDef.targetVarianceMax);
  const uint32_t mask = cast_weapons::FlameMask(hitMask, gameObject().layer());
  const auto hits = Enemy ? engine::Physics2D::RaycastAll(from, D, BulletDef.maxDistance, mask)
                          : engine::Physics2D::CircleCastAll(from, kMachineGunRadius, D, BulletDef.maxDistance, mask);
  const AudioMap& sounds = AudioMap::instance();
  for (const engine::RaycastHit2D& hit : hits) {
    engine::Transform* t = hit.transform();
    if (!t) continue;
    auto* field = t->gameObject().GetComponent<ForceField>();
    if (field && field->attachedVehicle.Get() == this) continue;
    // A 2D hit has no depth, so the muzzle's z is used to keep the tracer and sparks in its plane.
    const engine::Vec3 at{hit.point.x, hit.point.y, from.z};
    // One shot carries the damage of one firing interval: 50 per second with a shootTime of 0.1
    // makes 5, before the adjustment for the two x positions.
    const float damage =
        battle_link::variables().GetDamageAdjustedWithPosition(from.x, hit.point.x, stats_.damage * BulletDef.shootTime);
    // A foreign field takes the whole shot, and nothing behind it is reached.
    if (field) {
      AudioMap::PlayClipAt("machineGunMiss", at, sounds.effectsMixerGroup);
      SpawnBullet(from, at, 0, false);
      field->Absorb(hit.point, damage);
      break;
    }
    Vehicle* v = t->gameObject().GetComponentInParent<Vehicle>();
    if (!v) AudioMap::PlayClipAt("machineGunMiss", at, sounds.effectsMixerGroup);
    if (!shotSoundLoops && !BulletDef.shootAudioName.empty())
      AudioMap::PlayClipAt(BulletDef.shootAudioName, transform().position(), sounds.effectsMixerGroup);
    // Whatever is neither a field nor part of a vehicle counts as ground and gets the ground
    // sparks.
    SpawnBullet(from, at, 0, v == nullptr);
    if (v) {
      v->LastDamageDealer = this;
      v->CurrentHealth -= damage;
    }
    break;
  }
  // Recoil and shake come after the loop, so a shot that hits nothing has them too.
  AddRecoil(D * -BulletDef.recoil);
  if (!Enemy && battle_link::InBattle()) {
    float shake = kMachineGunShake * battle_link::variables().cameraShakeExplosion;
    battle_link::AddCameraShake({shake, shake});
  }
}

// A held trigger goes from Starting to Shooting once the warm-up is over, and to Cooldown when
// ShootTimeTotal, the heat, passes maxTime. A release leads through Starting, where w is still
// above the warm-up, so the next step moves on to Cooldown. Setting ended lets the following step
// clean up and finish.
engine::Routine Vehicle::MachineGunRoutine() {
  const AudioMap& sounds = AudioMap::instance();
  const AudioMap::AudioClipWithVolume* shotSound = sounds.Item(BulletDef.shootAudioName);
  const AudioMap::AudioClipWithVolume* startSound = sounds.Item(BulletDef.shootStartAudioName);
  const AudioMap::AudioClipWithVolume* endSound = sounds.Item(BulletDef.shootEndAudioName);
  const bool shotLoops = shotSound && shotSound->loopingSound;
  const float warmup = BulletDef.warmupTime;
  const float smooth = std::max(warmup, kSmoothTimeFloor);
  SmallBulletState state = SmallBulletState::Starting;
  // w is the warm-up reached so far, ts the time towards the next shot, and v the speed SmoothDamp
  // keeps between steps, which is why it must outlive them.
  float w = 0, ts = 0, v = 0;
  bool ended = false;
  StartShooting();

  auto enterShooting = [&] {
    state = SmallBulletState::Shooting;
    BarrelRateScale = 1;
    MuzzlesOn = true;
    TurnShootParticlesOn();
    if (shotLoops) {
      // The vehicle's own audio source is preferred for a looping shot; a separate one is created
      // only when there is none. ShootSound remembers whichever plays.
      if (engine::AudioSource* own = audioSourceShoot.Get()) {
        AudioMap::PlayClip(*shotSound, *own);
        ShootSound = own;
      } else {
        ShootSound = AudioMap::PlayClipAt(shotSound, transform().position(), sounds.effectsMixerGroup);
      }
    }
  };
  auto enterStarting = [&] {
    state = SmallBulletState::Starting;
    TurnMuzzlesOff();
    if (warmup != 0 && startSound) AudioMap::PlayClipAt(startSound, transform().position(), sounds.effectsMixerGroup);
    // Without a warm-up a held trigger goes on firing at once; a released one cools.
    if (warmup == 0 && WantingToShoot) enterShooting();
  };
  auto enterCooldown = [&] {
    state = SmallBulletState::Cooldown;
    if (endSound) AudioMap::PlayClipAt(endSound, transform().position(), sounds.effectsMixerGroup);
    TurnShootParticlesOff();
    if (!Enemy) {
      TurnMuzzlesOff();
      ts = 0;
      StopShootSound();
    } else {
      // An enemy does not wait out its heat: its routine finishes on the next step.
      ended = true;
    }
  };

  for (;;) {
    co_await engine::WaitForFixedUpdate{};
    const float dt = engine::Time::fixedDeltaTime();
    if (ended || (Enemy && CurrentHealth <= 0)) {
      ShootTimeTotal = 0;
      BulletRoutine = {};  // this routine: it ends here rather than being stopped
      StopShooting();
      co_return;
    }
    switch (state) {
      case SmallBulletState::Starting:
        BarrelRateScale = engine::Mathf::SmoothDamp(BarrelRateScale, 1, v, smooth, dt);
        w += dt;
        ShootTimeTotal = std::max(ShootTimeTotal - dt, 0.0f);
        if (w > warmup) {
          if (WantingToShoot) enterShooting();
          else enterCooldown();
        }
        break;
      case SmallBulletState::Shooting:
        if (!WantingToShoot) {
          enterStarting();
          break;
        }
        MuzzlesOn = true;
        ts += dt;
        ShootTimeTotal += dt;
        if (ShootTimeTotal > BulletDef.maxTime) {
          enterCooldown();
        } else if (ts > BulletDef.shootTime) {
          // The remainder is carried over to keep the average rate. With a shootTime of 0.045 and
          // steps of 0.02, the first shot comes on step 3 at 0.06 and leaves 0.015; the second
          // follows two steps later at 0.055.
          ts -= BulletDef.shootTime;
          MachineGunShot(shotLoops);
        }
        break;
      case SmallBulletState::Cooldown:
        ShootTimeTotal -= dt;
        w = std::max(w - dt, 0.0f);
        BarrelRateScale = engine::Mathf::SmoothDamp(BarrelRateScale, 0, v, smooth, dt);
        // Running out of heat ends the routine even with the trigger held. Otherwise a held
        // trigger must wait until w has drained to 0 and then warms up in full again.
        if (ShootTimeTotal <= 0) ended = true;
        else if (WantingToShoot && w <= 0) enterStarting();
        break;
    }
  }
}

// ---- Lightning ----

void Vehicle::StopLightning() {
  TurnShootParticlesOff();
  if (engine::AudioSource* s = ShootSound.Get()) {
    s->Stop();
    // Only a source created for the sound is destroyed; the vehicle's own one is merely stopped.
    if (s != audioSourceShoot.Get()) engine::Destroy(&s->gameObject());
  }
  ShootSound = nullptr;
  ClearElectricity();
}

void Vehicle::ClearElectricity() {
  if (Electricity* e = electricity.Get()) e->ClearTargets();
}

void Vehicle::LightningStep(float dt) {
  Electricity* e = electricity.Get();
  if (!e) return;
  const engine::Vec2 origin = e->transform().position();
  const engine::Vec2 dir = e->transform().right();
  // Neither mask holds the ground, so terrain does not stop the beam. Player layers count only if
  // hitMask names them, while the enemy layers are always in.
  const uint32_t fields = hitMask & engine::Layers::GetMask({"ForceField", "ForceFieldRight"});
  const uint32_t M = Without(engine::Layers::GetMask({"EnemyTankMain", "Flying"}) |
                                 (hitMask & engine::Layers::GetMask({"PlayerTank", "PlayerTankRight"})),
                             gameObject().layer());
  const engine::RaycastHit2D a = engine::Physics2D::CircleCast(origin, kLightningRadius, dir, kLightningLength, fields);
  const engine::RaycastHit2D b = engine::Physics2D::CircleCast(origin, kLightningRadius, dir, kLightningLength, M);
  if (!b) {
    e->SetLightningEnd(origin + dir * kLightningLength);
    e->TargetEnd();
    return;
  }
  if (a) {
    auto* field = a.gameObject() ? a.gameObject()->GetComponent<ForceField>() : nullptr;
    if (field && field->attachedVehicle.Get() != this) {
      e->SetLightningEnd(a.point);
      e->TargetEnd();
      field->Absorb(a.point, stats_.damage * dt);
      return;
    }
  }
  Vehicle* target = b.gameObject() ? b.gameObject()->GetComponentInParent<Vehicle>() : nullptr;
  if (!target) return;
  auto strike = [&](Vehicle& v, float damage) {
    e->AddTarget(&v.transform());
    v.CurrentHealth -= damage;
    if (engine::ParticleSystem* sparkles = lightningSparkles.Get()) sparkles->Emit(kSparksPerHit, v.transform().position());
  };
  strike(*target, stats_.damage * dt);
  // The chain: every other vehicle in reach, once per step each, in the order found;
  // the k-th takes 1/k of the damage.
  std::vector<const Vehicle*> struck{target};
  int k = 1;
  for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(target->transform().position(), kChainRadius, M)) {
    Vehicle* u = c ? c->gameObject().GetComponentInParent<Vehicle>() : nullptr;
    if (!u || std::find(struck.begin(), struck.end(), u) != struck.end()) continue;
    struck.push_back(u);
    ++k;
    strike(*u, stats_.damage * dt / static_cast<float>(k));
  }
}

// Unlike the flame, this routine does not relight itself. It ends as soon as firing is allowed
// again and leaves the remaining heat in ReloadTime, so with a maxTime of 3 a routine starting
// just below 2.1 has about 0.9 s to burn.
engine::Routine Vehicle::LightningWeaponRoutine() {
  ShootSound = AudioMap::PlayClipAt("lightningFiring", {0, 0, 0}, AudioMap::instance().effectsMixerGroup);
  TurnShootParticlesOn();
  float r = 0;
  const float maxTime = BulletDef.maxTime;
  while (WantingToShoot && ReloadTime < maxTime) {
    const float dt = engine::Time::fixedDeltaTime();
    if (Electricity* e = electricity.Get()) e->AddTarget(&e->transform());
    // The timer starts at 0, so the first kick comes about 0.2 s into the burst and not with the
    // trigger pull.
    if (r > kLightningRecoilEvery) {
      r = 0;
      if (engine::Rigidbody2D* rb = recoilRigidbody.Get())
        rb->AddForce({-kLightningRecoil, 0}, engine::ForceMode2D::Impulse);
    }
    r += dt;
    LightningStep(dt);
    ReloadTime += dt;
    co_await engine::WaitForFixedUpdate{};
  }
  StopLightning();
  for (;;) {
    if (ReloadTime <= 0 || (WantingToShoot && ReloadTime < kRelightShare * maxTime)) {
      LightningRoutine = {};
      co_return;
    }
    ReloadTime -= engine::Time::fixedDeltaTime();
    co_await engine::WaitForFixedUpdate{};
  }
}
