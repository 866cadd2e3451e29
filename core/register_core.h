#pragma once

// Adds every component type of core/ (start-up, the profile, helpers, audio, the menu
// stack and its small components, the currency flights) to the component registry, so
// scenes, templates and screens can name them. Called from app/; safe to call again.
void RegisterCoreComponents();
