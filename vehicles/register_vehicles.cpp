/*
 * Calls the static Register of one component type after another; those of BulletContainer and
 * Scrap hand their class name to the component registry, where object templates look it up. The
 * booster types come last, through a function that registers them as a group. A new component type
 * that templates must place needs its own call before a template naming it is built.
 */
#include "vehicles/register_vehicles.h"

#include "vehicles/behaviours/contact_behaviours.h"
#include "vehicles/behaviours/decorations.h"
#include "vehicles/behaviours/health_pack.h"
#include "vehicles/boosters/register_boosters.h"
#include "vehicles/chain.h"
#include "vehicles/driver.h"
#include "vehicles/electricity.h"
#include "vehicles/guided_missile_behaviour.h"
#include "vehicles/helicopter.h"
#include "vehicles/mech.h"
#include "vehicles/projectiles/bullet_container.h"
#include "vehicles/walker.h"
#include "vehicles/scrap.h"
#include "vehicles/tank_container.h"

void RegisterVehicleComponents() {
  BulletContainer::Register();
  Vehicle::Register();
  TankContainer::Register();
  Helicopter::Register();
  Walker::Register();
  Mech::Register();
  LightningBolt::Register();
  Electricity::Register();
  Chain::Register();
  ChainWayPoint::Register();
  Driver::Register();
  GuidedMissileBehaviour::Register();
  Scrap::Register();
  ConstantRotation::Register();
  ConstantScale::Register();
  PingPongRotation::Register();
  AfterBurner::Register();
  AntiRotation::Register();
  SetSortingLayer::Register();
  RigidbodyRotationConstraint::Register();
  PlayOnCollision::Register();
  ClearColliders::Register();
  Coin::Register();
  HealthPack::Register();
  RegisterBoosterComponents();
}
