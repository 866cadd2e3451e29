// What the executable, the headless runner and the tests share: registering every
// component type and content validator of the engine and the game, and bringing the
// game up on an engine.
#pragma once

namespace app {

// Component types and content validators; safe to call more than once.
void RegisterEverything();

}  // namespace app
