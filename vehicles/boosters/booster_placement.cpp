/*
 * Turns a vehicle's layer and pose into a side sign, drop points and a ground tilt.
 */
#include "vehicles/boosters/booster_placement.h"

#include <cmath>

#include "engine/core/layers.h"

namespace booster_placement {

float SideFactor(int vehicleLayer) {
  static const int player = engine::Layers::NameToLayer("PlayerTank");
  return vehicleLayer == player ? 1.0f : -1.0f;
}

engine::Vec3 BasePoint(engine::Vec3 position, engine::Vec2 right, float side) {
  return position + engine::Vec3{right.x, right.y, 0} * (2 * side);
}

// With spacing 2 and side -1, point 3 lies 6 units toward -x from the base and 7.5 above it.
engine::Vec3 RowPoint(engine::Vec3 base, int i, float spacing, float side) {
  return base + engine::Vec3{spacing * static_cast<float>(i) * side, kRowHeight, 0};
}

float ChordTilt(engine::Vec2 left, engine::Vec2 right) {
  engine::Vec2 d = right - left;
  if (!d.IsFinite() || d.SqrMagnitude() == 0) return 0;
  return std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg;
}

}  // namespace booster_placement
