#pragma once

// Adds the component types of the battle's logic to the component registry (its screens
// are RegisterBattleScreens', battle/hud/register_battle_screens.h). Called from app/;
// safe to call again.
void RegisterBattleComponents();
