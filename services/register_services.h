#pragma once

// Adds every component type of services/ (the managers of the start scene) to the
// component registry. Called from app/; safe to call again.
void RegisterServiceComponents();
