#include "menus/popups/connection_error_popup.h"

#include "core/menu/menu_controller.h"
#include "engine/ui/button.h"

void ConnectionErrorPopup::Start() {
  if (okButton) okButton->AddListener([] { MenuController::HideMenu<ConnectionErrorPopup>(); });
}

void ConnectionErrorPopup::OnDisable() {
  // Taken out first: the action may show this popup again and hand it a new one.
  std::function<void()> action = std::move(onDisable);
  onDisable = nullptr;
  if (action) action();
}

void ConnectionErrorPopup::Register() {
  MenuBase<ConnectionErrorPopup>::Register("ConnectionErrorPopup").Field("okButton", &ConnectionErrorPopup::okButton);
}
