// The set-up every spawned PvE enemy and boss shares: the level's hat, the type's weapon
// and projectile pool, the back-pointer to its record, the level's dust colours, a body
// that cannot roll over, and its type's stats with damage and health scaled by the
// stage's difficulty factor.
#pragma once

#include <memory>

#include "core/catalogue/variables.h"

class Vehicle;
struct Enemy;

namespace enemy_setup {

void Prepare(Vehicle& vehicle, const std::shared_ptr<Enemy>& enemy, const Variables& vars);
TankProgression::Stats ScaledStats(const TankProgression::Stats& stats, float difficulty);

}  // namespace enemy_setup
