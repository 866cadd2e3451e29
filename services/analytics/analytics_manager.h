// The analytics manager of the start scene: it marks analytics as started up. The events
// themselves are recorded by TankAnalytics.
#pragma once

#include "core/startup/manager.h"

class AnalyticsManager : public Manager<AnalyticsManager> {
 public:
  void Initialize() { instance = this; IsInitialized = true; }
  static inline bool IsInitialized = false;
};
