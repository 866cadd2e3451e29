// Where the fired boosters appear. Pure geometry over a vehicle's pose, shared by the
// booster routine and its tests:
//   - the side factor: +1 for a vehicle on the player's layer "PlayerTank", else -1;
//   - the base point of a row of missiles or shells: 2 units along the vehicle's facing
//     axis times the side factor (ahead of the player's tank; for an opponent turned to
//     face -x, its +x side, behind it), and the i-th point of a row with a spacing;
//   - the tilt of a mine: the signed angle of the ground chord between the points one
//     unit left and right of the vehicle, so a mine lies along the slope either way.
#pragma once

#include "engine/core/math.h"

namespace booster_placement {

// The height at which a row of airstrike missiles or napalm shells is dropped.
inline constexpr float kRowHeight = 7.5f;

// +1 for a vehicle on "PlayerTank", -1 otherwise.
float SideFactor(int vehicleLayer);
// position + right x 2 x side.
engine::Vec3 BasePoint(engine::Vec3 position, engine::Vec2 right, float side);
// The i-th drop point of a row: base + world right x (spacing x i x side) + up x 7.5.
engine::Vec3 RowPoint(engine::Vec3 base, int i, float spacing, float side);
// The signed angle in degrees of the chord from left to right against +x (positive when
// the ground rises toward +x); 0 for a chord that is not finite or has no length.
float ChordTilt(engine::Vec2 left, engine::Vec2 right);

}  // namespace booster_placement
