#pragma once

// Adds the battle's screens (the HUD, its player cards, the revive popup, the game-over
// screen) to the component registry and lets them answer the battle's events: the HUD
// opens with the battle, the game-over screen shows the results of a PvE battle or a
// match. Called from app/; safe to call again.
void RegisterBattleScreens();
