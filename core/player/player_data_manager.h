// The player profile's named operations. This is the start-up side the save store
// needs; the profile operations come with the profile issue.
#pragma once

#include "core/startup/manager.h"

class PlayerDataManager : public Manager<PlayerDataManager> {
 public:
  // Registers the profile.
  void Initialize();
  // The profile existed before this start (profile key "BeenInAppBefore" was 1).
  static bool BeenInAppBefore;
  // Set when the profile is initialised; cleared only by the first run's first battle.
  static bool AppJustStarted;
  static void HandleDailyChestNotification();
};
