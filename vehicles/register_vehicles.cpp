#include "vehicles/register_vehicles.h"

#include "vehicles/chain.h"
#include "vehicles/driver.h"
#include "vehicles/guided_missile_behaviour.h"
#include "vehicles/scrap.h"
#include "vehicles/tank_container.h"

void RegisterVehicleComponents() {
  Vehicle::Register();
  TankContainer::Register();
  Chain::Register();
  ChainWayPoint::Register();
  Driver::Register();
  GuidedMissileBehaviour::Register();
  Scrap::Register();
}
