// The what's-new notice with its OK button. Nothing asks for it in this version of the
// game (VersionManager's flag stays off), so it never shows.
#pragma once

#include "core/menu/menu_base.h"

namespace engine {
class Button;
}

class WhatsNewPopup : public MenuBase<WhatsNewPopup> {
 public:
  engine::Handle<engine::Button> okButton;

  static void Show();
  // Shows the notice once when the version record asks for it (VersionManager::showWhatsNew).
  static void ShowWhatsNew();
  static inline int timesShown = 0;

  static void Register();

 protected:
  void Start() override;
};
