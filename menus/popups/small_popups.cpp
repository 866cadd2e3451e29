/*
 * Connects the small popups' buttons to their actions and registers the fields of the components.
 * Button listeners are added in Start, not at every showing, so opening a popup again does not
 * stack a second listener on the same button.
 */
#include "menus/popups/small_popups.h"

#include "core/menu/menu_controller.h"
#include "core/save/tank_prefs.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menus/widgets/toggle_button.h"
#include "services/notifications/notification_manager.h"

void FacebookPopup::OnEnable() {
  // The flag lives in this object only: showing it again skips the write and the save, while a
  // newly created popup stores the value once more.
  if (asked_) return;
  asked_ = true;
  TankPrefs::SetInt("facebookAsked", 1);
  TankPrefs::Save();
}

void InfoButton::Start() {
  if (button) button->AddListener([] { MenuController::ShowMenu<InfoPopup>(); });
}

void QuitDialogPopup::Start() {
  if (quitButton) quitButton->AddListener([] {
    // With no current engine the press does nothing, and the dialog is not hidden by it either
    // way.
    if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
  });
  if (quitBackButton) quitBackButton->AddListener([] { MenuController::HideMenu<QuitDialogPopup>(); });
}

void NotificationPopup::Start() {
  // Either answer is stored as answered and closes the question; the game schedules no
  // notifications, so the answer itself is not used.
  for (auto* b : {registerForNotificationsButton.Get(), dontRegisterForNotificationsButton.Get()}) {
    // Worked out per button and captured by value, because b changes as the loop moves on: the
    // register button passes true, the other false.
    bool allow = b == registerForNotificationsButton.Get();
    if (b) b->AddListener([allow] {
      NotificationManager::RegisterForNotifications(allow);
      MenuController::HideMenu<NotificationPopup>();
    });
  }
}

void GenericPopup::Init(const std::string& text, std::function<void()> after) {
  // A popup without a text component still takes the new action, and the earlier action is
  // replaced even when the new one is empty.
  if (popupText) popupText->SetText(text);
  popupAfter = std::move(after);
}

void FacebookPopup::Register() {
  MenuBase<FacebookPopup>::Register("FacebookPopup")
      .Field("button", &FacebookPopup::button)
      .Field("proceedButton", &FacebookPopup::proceedButton);
}

void InfoButton::Register() {
  engine::ComponentRegistry::Register<InfoButton>("InfoButton")
      .Field("button", &InfoButton::button)
      .Field("speechBubble", &InfoButton::speechBubble);
}

void InfoPopup::Register() { MenuBase<InfoPopup>::Register("InfoPopup"); }

void QuitDialogPopup::Register() {
  MenuBase<QuitDialogPopup>::Register("QuitDialogPopup")
      .Field("quitButton", &QuitDialogPopup::quitButton)
      .Field("quitBackButton", &QuitDialogPopup::quitBackButton);
}

void NotificationPopup::Register() {
  MenuBase<NotificationPopup>::Register("NotificationPopup")
      .Field("registerForNotificationsButton", &NotificationPopup::registerForNotificationsButton)
      .Field("dontRegisterForNotificationsButton", &NotificationPopup::dontRegisterForNotificationsButton);
}

void GenericPopup::Register() { MenuBase<GenericPopup>::Register("GenericPopup").Field("popupText", &GenericPopup::popupText); }

void GameCenterPopup::Register() { MenuBase<GameCenterPopup>::Register("GameCenterPopup"); }
