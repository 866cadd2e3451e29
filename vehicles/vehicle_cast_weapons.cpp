// The cast weapons of a vehicle: the flame cone, the machine gun's hit-scan shots and
// the chained lightning. This build carries no cast-weapon behaviour: each routine says
// so once in the log and ends at once, so a vehicle with such a weapon drives, takes
// damage and dies like any other but its trigger does nothing.
#include "engine/core/log.h"
#include "vehicles/vehicle.h"

namespace {

void SayOnce(bool& said, const char* weapon) {
  if (said) return;
  said = true;
  engine::Log::Info(std::string("vehicle: the ") + weapon + " has no firing behaviour in this build");
}

}  // namespace

engine::Routine Vehicle::FlameWeaponRoutine() {
  static bool said = false;
  SayOnce(said, "flamethrower");
  co_return;
}

engine::Routine Vehicle::MachineGunRoutine() {
  static bool said = false;
  SayOnce(said, "machine gun");
  co_return;
}

engine::Routine Vehicle::LightningWeaponRoutine() {
  static bool said = false;
  SayOnce(said, "lightning gun");
  co_return;
}

void Vehicle::StopLightning() {}

void Vehicle::SetFlamerActive(bool) {}

void Vehicle::ClearElectricity() {}
