#pragma once

// Adds every screen and component type of rewards/ to the component registry, and lets
// its screens answer the events of the game's logic they show (the profile's
// OnOutOfCurrency and OnChestReady). Called from app/; safe to call again.
void RegisterRewardComponents();
