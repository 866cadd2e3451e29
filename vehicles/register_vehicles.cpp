#include "vehicles/register_vehicles.h"

// The vehicle parts register here as each becomes a component of templates.
void RegisterVehiclesComponents() {}
