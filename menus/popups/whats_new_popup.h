// The what's-new notice with its OK button.
#pragma once

#include "core/menu/menu_base.h"

class WhatsNewPopup : public MenuBase<WhatsNewPopup> {
 public:
  static void Show();
  // Shows the notice once when the version record asks for it (VersionManager::showWhatsNew).
  static void ShowWhatsNew();
  static inline int timesShown = 0;
};
