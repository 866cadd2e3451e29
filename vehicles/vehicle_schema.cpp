// The template properties of Vehicle and TankContainer: one schema each, the body's
// being the vehicle's with the body's own fields added. Node references are paths from
// the template root; run-time state has no property.
#include <nlohmann/json.hpp>

#include "core/types/enum_text.h"
#include "engine/scene/templates.h"
#include "vehicles/behaviours/contact_behaviours.h"
#include "vehicles/chain.h"
#include "vehicles/electricity.h"
#include "vehicles/helicopter.h"
#include "vehicles/mech.h"
#include "vehicles/walker.h"
#include "vehicles/tank_container.h"
#include "vehicles/template_links.h"

namespace {

using vehicle_templates::Link;
using vehicle_templates::LinkList;
using vehicle_templates::Value;

// Fills the list from the template's array. A fault in one entry or key is reported with its
// place, such as "item 2/health", and reading goes on with the next, so one load shows as many
// faults as it can.
void ReadSetActiveAtHealth(Vehicle& v, const nlohmann::json& j, engine::PropertyContext& ctx) {
  if (!j.is_array()) {
    ctx.Error("expected an array of { active, health, gameObject }");
    return;
  }
  // Sized before any entry is read, because the node links filled in later find their entry by
  // index. A key that an entry leaves out keeps the entry's default.
  v.setActiveAtHealth.assign(j.size(), {});
  // The links are resolved after this function has returned, so they hold the vehicle through a
  // handle and not through the reference.
  engine::Handle<Vehicle> self(&v);
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    std::string at = "item " + std::to_string(i);
    if (!e.is_object()) {
      ctx.Error(at + ": expected { active, health, gameObject }");
      continue;
    }
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      std::string err;
      if (k == "active") {
        if (!engine::ReadValue(*it, v.setActiveAtHealth[i].active, err)) ctx.Error(at + "/active: " + err);
      } else if (k == "health") {
        if (!engine::ReadValue(*it, v.setActiveAtHealth[i].health, err)) ctx.Error(at + "/health: " + err);
      } else if (k == "gameObject") {
        if (!it->is_string()) {
          ctx.Error(at + "/gameObject: expected a node path");
          continue;
        }
        // Captures the index rather than a pointer to the entry: should the list be assigned again
        // before the link is resolved, a pointer would dangle, while the index is checked against
        // the current size.
        vehicle_templates::LinkLater<engine::GameObject>(ctx, it->get<std::string>(), [self, i](engine::GameObject* g) {
          if (Vehicle* t = self.Get(); t && i < t->setActiveAtHealth.size()) t->setActiveAtHealth[i].gameObject = g;
        });
      } else {
        ctx.Error(at + ": unknown key '" + k + "'");
      }
    }
  }
}

// The one list of vehicle properties, run by the Register methods of Vehicle and Helicopter and,
// through TankFields, by those of TankContainer, Walker and Mech. A field added here reaches all
// five. The strings are the keys that templates use, so changing one means changing the templates
// too.
void VehicleFields(engine::ComponentType<Vehicle>& t) {
  Value(t, "deathSound", &Vehicle::deathSound);
  Value(t, "activeWhileMovingLifetimeMin", &Vehicle::activeWhileMovingLifetimeMin);
  Value(t, "activeWhileMovingLifetimeMax", &Vehicle::activeWhileMovingLifetimeMax);
  Value(t, "activeWhileMovingSmoothTime", &Vehicle::activeWhileMovingSmoothTime);
  Value(t, "fumeMultiplier", &Vehicle::fumeMultiplier);
  // How far BarrelKickRoutine moves a cannon along its local x axis from the rest position.
  Value(t, "cannonOffset", &Vehicle::cannonOffset);
  Value(t, "barrelRotateRate", &Vehicle::barrelRotateRate);
  Value(t, "randomizeMuzzles", &Vehicle::randomizeMuzzles);
  // Times two effects: how long a muzzle flash stays on, and the barrel kick, whose whole cycle
  // takes twice this value.
  Value(t, "muzzleTime", &Vehicle::muzzleTime);
  // Local heights of the liquid in WeaponUpkeep: it stands at the first with no heat and at the
  // second when the heat reaches the weapon's maxTime.
  Value(t, "lightningLiquidTankMoveFrom", &Vehicle::lightningLiquidTankMoveFrom);
  Value(t, "lightningLiquidTankMoveTo", &Vehicle::lightningLiquidTankMoveTo);
  Value(t, "shootShakeMultiplier", &Vehicle::shootShakeMultiplier);
  Value(t, "flamerEmissionRates", &Vehicle::flamerEmissionRates);
  Value(t, "dustRaycastDistance", &Vehicle::dustRaycastDistance);
  Value(t, "forceFieldScale", &Vehicle::forceFieldScale);
  Value(t, "forceFieldOffset", &Vehicle::forceFieldOffset);
  // Cuts reloadLights into consecutive groups: 3 and 2 make one group of lights 0 to 2 and another
  // of lights 3 and 4. WeaponUpkeep fills the groups side by side, so their sum should match the
  // number of lights.
  Value(t, "lightsPerBatch", &Vehicle::lightsPerBatch);
  // Needs its own reader, since each entry mixes plain values with a node reference.
  t.Property("setActiveAtHealth", [](Vehicle& v, const nlohmann::json& j, engine::PropertyContext& ctx) {
    ReadSetActiveAtHealth(v, j, ctx);
  });
  t.Property("locomotion", [](Vehicle& v, const nlohmann::json& j, engine::PropertyContext& ctx) {
    // The string test must come first: asking the JSON library for a string from another kind of
    // value throws instead of giving a readable problem.
    if (!j.is_string() || !EnumFromName(j.get<std::string>(), v.locomotion))
      ctx.Error("expected one of " + EnumNameList<Locomotion>() + ", found " + j.dump());
  });
  Value(t, "sideBulletLayer", &Vehicle::sideBulletLayer);
  Link(t, "cameraFollowTransform", &Vehicle::cameraFollowTransform);
  LinkList(t, "setActiveWhileMoving", &Vehicle::setActiveWhileMoving);
  // SetFumeColor pairs these by index with fumeStates, so the two lists must keep the same order.
  LinkList(t, "fumes", &Vehicle::fumes);
  // BarrelKickRoutine kicks these one after another in the listed order, each paired by index with
  // its rest position in cannonPositions.
  LinkList(t, "cannons", &Vehicle::cannons);
  Link(t, "turretMarker", &Vehicle::turretMarker);
  Link(t, "turret", &Vehicle::turret);
  // The order matters. A Small weapon fires from these in turn, and a Battery picks the slot by
  // its heat, starting with the first entry.
  LinkList(t, "bulletShootTransforms", &Vehicle::bulletShootTransforms);
  Link(t, "rotateBarrel", &Vehicle::rotateBarrel);
  // MuzzleFlashRoutine flashes these in list order unless randomizeMuzzles is set.
  LinkList(t, "bulletMuzzles", &Vehicle::bulletMuzzles);
  LinkList(t, "bulletLines", &Vehicle::bulletLines);
  LinkList(t, "bulletSparks", &Vehicle::bulletSparks);
  LinkList(t, "bulletGroundSparks", &Vehicle::bulletGroundSparks);
  LinkList(t, "shootParticles", &Vehicle::shootParticles);
  Link(t, "lightningSparkles", &Vehicle::lightningSparkles);
  Link(t, "lightningLiquidTank", &Vehicle::lightningLiquidTank);
  Link(t, "recoilRigidbody", &Vehicle::recoilRigidbody);
  Link(t, "electricity", &Vehicle::electricity);
  Link(t, "torso", &Vehicle::torso);
  Link(t, "driverRagdoll", &Vehicle::driverRagdoll);
  LinkList(t, "hats", &Vehicle::hats);
  LinkList(t, "ragdollHats", &Vehicle::ragdollHats);
  Link(t, "healthBarBase", &Vehicle::healthBarBase);
  Link(t, "healthBar", &Vehicle::healthBar);
  Link(t, "audioSourceAimSound", &Vehicle::audioSourceAimSound);
  Link(t, "audioSourceShoot", &Vehicle::audioSourceShoot);
  Link(t, "audioSourceEngine", &Vehicle::audioSourceEngine);
  Link(t, "flamethrower", &Vehicle::flamethrower);
  LinkList(t, "flamerParticles", &Vehicle::flamerParticles);
  LinkList(t, "dustParticles", &Vehicle::dustParticles);
  Link(t, "circleSawContainer", &Vehicle::circleSawContainer);
  // Listed group by group, as lightsPerBatch counts them off.
  LinkList(t, "reloadLights", &Vehicle::reloadLights);
  LinkList(t, "rigidbodies", &Vehicle::rigidbodies);
  Link(t, "ragdollRigidbody", &Vehicle::ragdollRigidbody);
  LinkList(t, "scraps", &Vehicle::scraps);
  LinkList(t, "topJoints", &Vehicle::topJoints);
  LinkList(t, "wheelJoints", &Vehicle::wheelJoints);
  LinkList(t, "playOnCollisions", &Vehicle::playOnCollisions);
  LinkList(t, "collider2Ds", &Vehicle::collider2Ds);
  LinkList(t, "spriteRenderers", &Vehicle::spriteRenderers);
  LinkList(t, "ragdollRenderers", &Vehicle::ragdollRenderers);
  LinkList(t, "wheels", &Vehicle::wheels);
  Link(t, "explosionParticles", &Vehicle::explosionParticles);
  Link(t, "blackSmoke", &Vehicle::blackSmoke);
  LinkList(t, "chains", &Vehicle::chains);
}

}  // namespace

void Vehicle::Register() {
  auto t = engine::ComponentRegistry::Register<Vehicle>("Vehicle");
  VehicleFields(t);
}

namespace {

// Adds the vehicle's properties and then the tank body's own. TankContainer, Walker and Mech all
// register through it, so a tank field belongs here and not in one of their Register methods.
void TankFields(engine::ComponentType<TankContainer>& t) {
  // Views the same component type as its base, which lets the vehicle's list serve the tank. It is
  // a named variable because VehicleFields takes a non-const reference, to which a temporary
  // cannot bind.
  auto vehicle = t.As<Vehicle>();
  VehicleFields(vehicle);
  t.Property("tankType", [](TankContainer& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
    if (!j.is_string() || !EnumFromName(j.get<std::string>(), c.tankType))
      ctx.Error("expected one of " + EnumNameList<PlayerTankType>() + ", found " + j.dump());
  });
  Link(t, "airControlPointBack", &TankContainer::airControlPointBack);
  LinkList(t, "gunSprite", &TankContainer::gunSprite);
  LinkList(t, "gunRecoilSprite", &TankContainer::gunRecoilSprite);
  LinkList(t, "turretSprite", &TankContainer::turretSprite);
  LinkList(t, "chassisLowerSprite", &TankContainer::chassisLowerSprite);
  LinkList(t, "chassisTopSprite", &TankContainer::chassisTopSprite);
  LinkList(t, "cogwheelSprite", &TankContainer::cogwheelSprite);
  LinkList(t, "smallWheelSprite", &TankContainer::smallWheelSprite);
  LinkList(t, "wheelSprite", &TankContainer::wheelSprite);
  LinkList(t, "suspensionSprite", &TankContainer::suspensionSprite);
  LinkList(t, "componentsToFlip", &TankContainer::componentsToFlip);
}

}  // namespace

void TankContainer::Register() {
  auto t = engine::ComponentRegistry::Register<TankContainer>("TankContainer");
  TankFields(t);
}

// Holds just what a walker adds to a tank, without the tank fields, so that Mech can combine it
// with TankFields and have no property declared twice.
void Walker::OwnFields(engine::ComponentType<Walker>& t) {
  Value(t, "animationSpeedMultiplier", &Walker::animationSpeedMultiplier);
  Value(t, "collisionSpeedMultiplier", &Walker::collisionSpeedMultiplier);
  Value(t, "engineMaxPitch", &Walker::engineMaxPitch);
  Value(t, "collisionRadius", &Walker::collisionRadius);
  Value(t, "walkSpeedScale", &Walker::walkSpeedScale);
  Link(t, "animator", &Walker::animator);
  Link(t, "pivotBack", &Walker::pivotBack);
  Link(t, "pivotFront", &Walker::pivotFront);
  Link(t, "chassis", &Walker::chassis);
  LinkList(t, "springJoints", &Walker::springJoints);
  Link(t, "frontStepParticlePosition", &Walker::frontStepParticlePosition);
  Link(t, "backStepParticlePosition", &Walker::backStepParticlePosition);
  LinkList(t, "walkParticles", &Walker::walkParticles);
}

void Walker::Register() {
  auto t = engine::ComponentRegistry::Register<Walker>("Walker");
  auto tank = t.As<TankContainer>();
  TankFields(tank);
  OwnFields(t);
}

// Builds the set in layers: vehicle and tank fields through TankFields, then the walker's, then
// its own. Calling VehicleFields here as well would repeat what TankFields has already added.
void Mech::Register() {
  auto t = engine::ComponentRegistry::Register<Mech>("Mech");
  auto tank = t.As<TankContainer>();
  TankFields(tank);
  auto walker = t.As<Walker>();
  Walker::OwnFields(walker);
  OwnFields(t);
}

// Built on the vehicle fields alone, so a Helicopter component gets neither tankType nor the
// tank's sprite lists from here.
void Helicopter::Register() {
  auto t = engine::ComponentRegistry::Register<Helicopter>("Helicopter");
  auto vehicle = t.As<Vehicle>();
  VehicleFields(vehicle);
  OwnFields(t);
}
