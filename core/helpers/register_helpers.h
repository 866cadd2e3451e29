#pragma once

// Adds the helper components (TimeManager, DisableOnPlatform, SafeAreaDebug) to the
// component registry, so scenes and templates can name them.
void RegisterHelperComponents();
