// The need-to-be-online notice, and the guard that runs an action only while the game's
// server can be reached (it answered its last ping or request).
#pragma once

#include <functional>

#include "core/menu/menu_base.h"

class NeedToBeOnlinePopup : public MenuBase<NeedToBeOnlinePopup> {
 public:
  // Offline: shows the notice and drops the action. Online: runs it at once.
  static void OnlineAction(const std::function<void()>& onlineAction);
  // The guard with no action: the notice when offline, nothing otherwise.
  static void DefaultAction() { OnlineAction(nullptr); }
};
