// Adds the shared widget components of the screens to the component registry.
#pragma once

void RegisterWidgetComponents();
