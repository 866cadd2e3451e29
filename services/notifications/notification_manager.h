// The local-notification facade: it starts up with the managers and counts requests to
// remove notifications; this platform schedules none.
#pragma once

#include <string>

#include "core/startup/manager.h"

class NotificationManager : public Manager<NotificationManager> {
 public:
  void Initialize() { instance = this; IsInitialized = true; }
  static inline bool IsInitialized = false;
  // Nothing is scheduled on this platform, so there is nothing to remove.
  void RemoveNotificationsOfType(const std::string& /*type*/) { ++removeRequests; }
  int removeRequests = 0;
};
