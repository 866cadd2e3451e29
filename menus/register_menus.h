#pragma once

// Adds every screen and component type of menus/ to the component registry, registers
// what the menu stack needs of the menus (the default screen, the top bar's actions), and
// lets its screens answer the events of the game's logic they show (the save store's
// OnDiskFull, the profile's OnLoadMenu and OnLoadingProgress, the battle's way back to the
// menu). Called from app/; safe to call again.
void RegisterMenuComponents();
