// The mailbox screen, opened by the side bar. This is the part the side bar needs; the
// mail rows and claims come with the mailbox.
#pragma once

#include "core/menu/menu_base.h"

class MailboxPopup : public MenuBase<MailboxPopup> {
 protected:
  // Closing the mailbox switches the side bar's mailbox dot off.
  void OnDisable() override;
};
