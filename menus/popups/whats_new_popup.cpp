#include "menus/popups/whats_new_popup.h"

#include "core/menu/menu_controller.h"
#include "core/startup/version_manager.h"

void WhatsNewPopup::Show() {
  ++timesShown;
  MenuController::ShowMenu<WhatsNewPopup>();
}

void WhatsNewPopup::ShowWhatsNew() {
  if (!VersionManager::showWhatsNew) return;
  VersionManager::showWhatsNew = false;
  Show();
}
