#pragma once

// Adds every component type of vehicles/ to the component registry. Called from app/;
// safe to call again.
void RegisterVehiclesComponents();
