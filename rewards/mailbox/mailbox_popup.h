// The mailbox screen, opened by the side bar: a screen of the menu stack whose closing
// switches the side bar's mailbox dot off. It shows no mail rows.
#pragma once

#include "core/menu/menu_base.h"

class MailboxPopup : public MenuBase<MailboxPopup> {
 protected:
  // Closing the mailbox switches the side bar's mailbox dot off.
  void OnDisable() override;
};
