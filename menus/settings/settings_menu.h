// The settings screen, opened by the side bar. This is the part the menu framework
// needs; the switches themselves come with the settings screen.
#pragma once

#include "core/menu/menu_base.h"

class SettingsMenu : public MenuBase<SettingsMenu> {
 public:
  // Applies the stored "audioOn" preference (1 on, anything else or nothing off).
  static void ApplyStoredSound();
};
