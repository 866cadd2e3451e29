/*
 * Fits a spawned vehicle with its enemy's weapon, look and record, and computes scaled stats that
 * the caller applies itself.
 */
#include "battle/waves/enemy_setup.h"

#include "battle/waves/enemy.h"
#include "engine/physics/rigidbody2d.h"
#include "vehicles/behaviours/contact_behaviours.h"
#include "vehicles/vehicle.h"

namespace enemy_setup {

void Prepare(Vehicle& v, const std::shared_ptr<Enemy>& e, const Variables& vars) {
  v.SetHat(vars.CurrentLevel().hat);
  v.BulletDef = e->settings.bullet;
  // Enemy types are numbered after the entries of tanks: with 10 tanks, type 2 gets 12.
  v.BulletTypeIndex = e->typeIndex + static_cast<int>(vars.tanks.size());
  v.Enemy = e;
  v.SetDustColors(vars.dustColors());
  if (auto* body = v.gameObject().GetComponent<engine::Rigidbody2D>(); body && !body->isKinematic())
    v.gameObject().AddComponent<RigidbodyRotationConstraint>();
}

TankProgression::Stats ScaledStats(const TankProgression::Stats& stats, float difficulty) {
  // Scaling a copy keeps the type's stats unchanged, so factors never compound across spawns.
  TankProgression::Stats s = stats;
  s.damage *= difficulty;
  s.health *= difficulty;
  return s;
}

}  // namespace enemy_setup
