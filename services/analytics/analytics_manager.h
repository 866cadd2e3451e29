// The analytics manager; its events come with the online services. This is the start-up side; the rest comes with its own issue.
#pragma once

#include "core/startup/manager.h"

class AnalyticsManager : public Manager<AnalyticsManager> {
 public:
  void Initialize() { instance = this; IsInitialized = true; }
  static inline bool IsInitialized = false;
};
