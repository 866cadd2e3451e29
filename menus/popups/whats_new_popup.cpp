#include "menus/popups/whats_new_popup.h"

#include "core/menu/menu_controller.h"

void WhatsNewPopup::Show() {
  ++timesShown;
  MenuController::ShowMenu<WhatsNewPopup>();
}
