// The profile's data version and the client version shown in the settings.
#pragma once

#include <string>

class VersionManager {
 public:
  static constexpr int CurrentVersionNumber = 1;
  static inline const std::string CurrentVersionString = "1.0.1";
  // The what's-new notice is due (the what's-new popup shows it once and clears this).
  static bool showWhatsNew;

  // Stores the version under "version" and saves at once, changed or not.
  static void Process();
  static int GetVersion();
  static void SetVersion(int version);
};
