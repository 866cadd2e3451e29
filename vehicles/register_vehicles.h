// Registers the component types of vehicles/ with the template registry; the app calls
// it once at start-up, tests call it before they build vehicles.
#pragma once

void RegisterVehicleComponents();
