// The platform game-services manager; sign-in and reports come with the online services. This is the start-up side; the rest comes with its own issue.
#pragma once

#include "core/startup/manager.h"

class PlatformManager : public Manager<PlatformManager> {
 public:
  void Initialize() { instance = this; IsInitialized = true; }
  static inline bool IsInitialized = false;
};
