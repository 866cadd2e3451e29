#pragma once

// Adds every screen and component type of menus/ to the component registry, and lets
// its screens answer the events of the game's logic they show (the save store's
// OnDiskFull, the profile's OnLoadMenu and OnLoadingProgress). Called from app/; safe to
// call again.
void RegisterMenuComponents();
