// The behaviour routine of every PvE enemy and boss, run on the enemy's own vehicle: it
// keeps its distance to the player, waits until it has been seen when its type asks for
// that, and then either aims (cannon and grenade: four barrel angles tested against the
// projectile predictor, the turret turned to the best one, a shot when the predicted miss
// is small enough) or fires a burst (every other weapon) from inside a band around its
// distance target. The shot table sets the rhythm.
#include <cmath>
#include <limits>

#include "battle/controller/tank_game.h"
#include "battle/waves/enemy.h"
#include "battle/waves/enemy_steering.h"
#include "core/audio/audio_map.h"
#include "engine/core/time.h"
#include "vehicles/vehicle.h"

namespace enemy_steering {

float KeepDistanceMovement(const Variables::EnemyTank& s, float playerX, float enemyX) {
  if (!(s.distanceTarget > 0)) return 1;
  if (playerX > enemyX) return s.getBackToPlayerAfterPassing ? -1.0f : 1.0f;
  float d = enemyX - playerX;
  if (d < s.distanceTarget - 1) return -1;
  if (d < s.distanceTarget + 1) return s.speedWhileAttacking > 0 ? -1.0f : 0.0f;
  return 1;
}

std::array<float, 4> AimSamples(float vehicleRotation, float minAngle, float maxAngle) {
  const float low = vehicleRotation - minAngle;
  const float high = vehicleRotation - maxAngle;
  std::array<float, 4> out{};
  for (int k = 0; k < 4; ++k) out[static_cast<size_t>(k)] = engine::Mathf::LerpAngle(low, high, 0.25f * static_cast<float>(k));
  return out;
}

engine::Vec2 AimDirection(float rotation) {
  // The left-pointing unit vector turned by the rotation.
  return engine::Vec2::FromAngle(rotation) * -1.0f;
}

bool InBurstBand(float distanceTarget, float dx) { return distanceTarget - 5 < dx && dx < distanceTarget + 5; }

}  // namespace enemy_steering

engine::Routine TankGame::EnemyLogic(std::shared_ptr<Enemy> enemy, int group) {
  engine::Handle<TankGame> self(this);
  engine::Handle<Vehicle> vehicle = enemy ? enemy->vehicleContainer : engine::Handle<Vehicle>();
  const Variables::EnemyTank& s = enemy->settings;
  const bool aimed = s.bullet.type == BulletType::Cannon || s.bullet.type == BulletType::Grenade;
  for (;;) {
    co_await engine::NextFrame{};  // 1
    // 2. Wait for a living player.
    while (self && !self->PlayerAlive()) co_await engine::NextFrame{};
    TankGame* game = self.Get();
    Vehicle* v = vehicle.Get();
    if (!game || !v) co_return;
    // 3. A low-end device thinks for each enemy in one frame of eight; a boss every frame.
    if (game->IsLowEndDevice && static_cast<int>(engine::Time::frameCount() % 8) != group && game->boss != enemy)
      continue;
    Vehicle* player = game->PlayerVehicle();
    // 4. Keep the distance.
    const float px = player->transform().localPosition().x;
    const float ex = v->transform().localPosition().x;
    const float movement = enemy_steering::KeepDistanceMovement(s, px, ex);
    v->SetSpeed(v->Stats().acceleration * movement, movement);
    // 5. Some types only move until they have been seen.
    if (s.hasToBeSeenBeforeAttacks && !enemy->hasBeenInView) {
      const Variables& vars = variables();
      if (std::fabs(px - ex) < vars.screenWidth + vars.cameraOffset) enemy->hasBeenInView = true;
      co_await engine::NextFrame{};
      continue;
    }
    // 6. The move period of the shot table.
    co_await engine::WaitForSeconds{enemy->GetMoveDuration()};
    game = self.Get();
    v = vehicle.Get();
    if (!game || !v || !game->PlayerVehicle()) continue;
    player = game->PlayerVehicle();

    if (aimed) {
      // 7. Aimed fire.
      engine::Vec2 between = engine::Vec2(v->transform().position()) - engine::Vec2(player->transform().position());
      if (!(between.Magnitude() < s.maxAimDistance)) continue;
      v->SetSpeed(movement * s.speedWhileAttacking, movement * std::min(1.0f, s.speedWhileAttacking));
      if (engine::AudioSource* aim = v->audioSourceAimSound.Get()) aim->Play();
      engine::Handle<engine::Transform> pivot = v->turret;
      float closest = std::numeric_limits<float>::infinity();
      const float start = pivot ? pivot->rotation() : v->transform().rotation();
      const auto samples = enemy_steering::AimSamples(v->transform().rotation(), s.minAngle, s.maxAngle);
      float target = v->transform().rotation() - s.maxAngle;
      const engine::Vec3 from = pivot ? pivot->position() : v->transform().position();
      for (float r : samples) {
        engine::Vec2 d = enemy_steering::AimDirection(r);
        float m = game->PredictTrajectory(s.bullet, from, {d.x, d.y, 0}, -1, nullptr);
        if (std::fabs(m) < std::fabs(closest)) {
          closest = m;
          target = r;
        }
      }
      if (s.maxAngle - s.minAngle != 0) {
        const float aim = enemy->GetAimDuration();
        const double aimStart = engine::Time::time();
        while (pivot && engine::Time::time() < aimStart + aim / 2) {
          float t = aim > 0 ? static_cast<float>((engine::Time::time() - aimStart) / (aim / 2)) : 1;
          pivot->SetRotation(engine::Mathf::LerpAngle(start, target, t));
          co_await engine::NextFrame{};
        }
        co_await engine::WaitForSeconds{aim / 2};
      }
      v = vehicle.Get();
      if (!v) co_return;
      if (engine::AudioSource* aim = v->audioSourceAimSound.Get()) aim->Stop();
      if (std::fabs(closest) < s.maxAimDistance) {
        const float d = enemy->GetShootDuration();
        v->Shoot(true);
        co_await engine::WaitForSeconds{d};
        enemy->NextShot();
      }
      continue;
    }
    // 8. Burst fire.
    if (v->BulletRoutine || player->CurrentHealth <= 0) continue;
    const float dx = v->transform().position().x - player->transform().position().x;
    if (!enemy_steering::InBurstBand(s.distanceTarget, dx)) {
      co_await engine::WaitForEndOfFrame{};
      continue;
    }
    const float side = dx >= 0 ? 1.0f : -1.0f;
    v->SetSpeed(s.speedWhileAttacking * side, s.speedWhileAttacking != 0 ? side : 0.0f);
    if (!v->BulletDef.shootStartAudioName.empty())
      AudioMap::PlayClipAt(v->BulletDef.shootStartAudioName, v->transform().position(),
                           AudioMap::instance().effectsMixerGroup);
    co_await engine::WaitForSeconds{enemy->GetAimDuration()};
    v = vehicle.Get();
    if (!v) co_return;
    v->Shoot(true);
    while (vehicle && (vehicle->BulletRoutine || vehicle->FlameRoutine || vehicle->LightningRoutine))
      co_await engine::WaitForEndOfFrame{};
  }
}
