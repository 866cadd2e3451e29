// The analytics manager of the start scene: it opens the game's local analytics file
// (analytics.jsonl in the data folder) for the run and starts the publisher's front.
// The events themselves are TankAnalytics' and PelmarAnalyticsManager's.
#pragma once

#include "core/startup/manager.h"

class AnalyticsManager : public Manager<AnalyticsManager> {
 public:
  void Initialize();
  static inline bool IsInitialized = false;

 protected:
  void OnDestroy() override;
};
