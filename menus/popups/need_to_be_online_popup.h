// The need-to-be-online notice, and the guard that runs an action only when the device
// is online.
#pragma once

#include <functional>

#include "core/menu/menu_base.h"

class NeedToBeOnlinePopup : public MenuBase<NeedToBeOnlinePopup> {
 public:
  // Offline: shows the notice and drops the action. Online: runs it at once.
  static void OnlineAction(const std::function<void()>& onlineAction);
};
