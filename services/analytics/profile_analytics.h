#pragma once

// The analytics follow the profile: each of the profile's events (core/player/
// profile_events.h) becomes its TankAnalytics event. Called with the services'
// registration; again is harmless.
void LinkProfileAnalytics();
