/*
 * Calls the static Register of the component types used on booster objects; it has to run before a
 * template that names one of them is instantiated.
 */
#include "vehicles/boosters/register_boosters.h"

#include "vehicles/boosters/circle_saw.h"
#include "vehicles/boosters/mine.h"
#include "vehicles/boosters/napalm_bullet_behaviour.h"
#include "vehicles/boosters/napalm_fire_behaviour.h"
#include "vehicles/boosters/shockwave.h"
#include "vehicles/force_field.h"

void RegisterBoosterComponents() {
  ForceField::Register();
  Shockwave::Register();
  Mine::Register();
  CircleSaw::Register();
  NapalmBulletBehaviour::Register();
  NapalmFireBehaviour::Register();
  NapalmCollisionBehaviour::Register();
}
