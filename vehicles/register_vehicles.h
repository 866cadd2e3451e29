// Registers the component types of vehicles/ with the template registry and adds the
// vehicle content check; the app calls it once at start-up.
#pragma once

void RegisterVehicleComponents();
