// BoosterBehaviour: the base of the booster objects that act by themselves once spawned or
// mounted (the napalm shell, the circle saw, the mine and the force field). It holds the
// booster record the object was made for, whose GetValue() is the object's strength: the
// damage of a napalm shell, the saw's damage per second, or the 0..1 factor that places
// each of the mine's and the force field's ranges between their low and high ends.
#pragma once

#include "core/catalogue/catalogue_records.h"
#include "engine/scene/component.h"

class BoosterBehaviour : public engine::Component {
 public:
  ::Booster Booster;
};
