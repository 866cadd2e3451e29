#pragma once

// Adds every component type of battle/ to the component registry. Called from app/;
// safe to call again.
void RegisterBattleComponents();
