// ForceField: the field a vehicle raises around itself. While it stands it takes the
// direct hits meant for the vehicle: Absorb lowers the field's health by the damage in
// the vehicle's place. The vehicle points at its raised field (Vehicle::ActiveForceField).
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

class ForceField : public engine::Component {
 public:
  float health = 0;

  // Takes a hit of `damage` at a world position.
  virtual void Absorb(engine::Vec2 position, float damage);
};
