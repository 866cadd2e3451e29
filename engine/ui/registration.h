// Registers the UI component types for screens and templates, and the validators of
// data/ui and data/i18n.
#pragma once

namespace engine {
void RegisterUiContent();
}
