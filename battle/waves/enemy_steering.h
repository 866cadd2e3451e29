// The small decisions of the enemy routine, kept apart so that they can be checked on
// their own: the throttle that keeps an enemy at its distance, the four barrel angles an
// aimed enemy tests, the direction a barrel angle fires in, and the band from which a
// burst enemy opens fire.
#pragma once

#include <array>

#include "core/catalogue/variables.h"
#include "engine/core/math.h"

namespace enemy_steering {

// +1 drives toward lower x (toward the player), -1 away, 0 stops.
float KeepDistanceMovement(const Variables::EnemyTank& settings, float playerX, float enemyX);
// The barrel rotations (degrees) at 0, 0.25, 0.5 and 0.75 of the way from -minAngle to
// -maxAngle on top of the vehicle's rotation.
std::array<float, 4> AimSamples(float vehicleRotation, float minAngle, float maxAngle);
// The left-pointing unit vector turned by `rotation` degrees.
engine::Vec2 AimDirection(float rotation);
// A burst enemy fires only while distanceTarget - 5 < dx < distanceTarget + 5.
bool InBurstBand(float distanceTarget, float dx);

}  // namespace enemy_steering
