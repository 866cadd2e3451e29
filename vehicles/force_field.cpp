#include "vehicles/force_field.h"

void ForceField::Absorb(engine::Vec2, float damage) { health -= damage; }
