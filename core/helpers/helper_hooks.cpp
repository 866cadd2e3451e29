/*
 * Holds one process-wide set of hooks that Utilities tests before calling; the engine install and
 * removal change only the screen size and the term lookup, leaving the clipboard and device hooks
 * alone.
 */
#include "core/helpers/helper_hooks.h"

#include "engine/i18n/localization.h"
#include "engine/render/camera.h"

HelperHooks& HelperHooks::Get() {
  static HelperHooks hooks;
  return hooks;
}

void HelperHooks::Reset() { Get() = HelperHooks(); }

void HelperHooks::InstallEngineHooks() {
  HelperHooks& h = Get();
  h.screenSize = [] { return ScreenSize{engine::Screen::width(), engine::Screen::height()}; };
  h.localize = [](const std::string& term) { return engine::Localization::TryGetTranslation(term).value_or(""); };
}

void HelperHooks::RemoveEngineHooks() {
  HelperHooks& h = Get();
  h.screenSize = nullptr;
  h.localize = nullptr;
}
