// The settings screen, opened by the side bar: a screen of the menu stack, and the
// reading of the stored sound switch. It shows no switches of its own.
#pragma once

#include "core/menu/menu_base.h"

class SettingsMenu : public MenuBase<SettingsMenu> {
 public:
  // Applies the stored "audioOn" preference (1 on, anything else or nothing off).
  static void ApplyStoredSound();
};
