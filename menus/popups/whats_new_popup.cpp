/*
 * Shows the what's-new notice, counts each request for it, and hides it from its OK button.
 */
#include "menus/popups/whats_new_popup.h"

#include "core/menu/menu_controller.h"
#include "core/startup/version_manager.h"
#include "engine/ui/button.h"

void WhatsNewPopup::Show() {
  ++timesShown;
  MenuController::ShowMenu<WhatsNewPopup>();
}

void WhatsNewPopup::ShowWhatsNew() {
  if (!VersionManager::showWhatsNew) return;
  // Lowered before showing, so a second call, even one made while the popup opens, does nothing.
  VersionManager::showWhatsNew = false;
  Show();
}

void WhatsNewPopup::Start() {
  if (okButton) okButton->AddListener([] { MenuController::HideMenu<WhatsNewPopup>(); });
}

void WhatsNewPopup::Register() {
  MenuBase<WhatsNewPopup>::Register("WhatsNewPopup").Field("okButton", &WhatsNewPopup::okButton);
}
