#include "rewards/mailbox/mailbox_popup.h"

#include "core/menu/menu_controller.h"
#include "menus/side/side_menu.h"

void MailboxPopup::OnDisable() {
  if (SideMenu* side = MenuController::GetMenu<SideMenu>())
    if (side->mailboxAlert) side->mailboxAlert->SetActive(false);
}
