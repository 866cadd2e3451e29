// The profile's data version and the client version shown in the settings.
#pragma once

#include <string>

class VersionManager {
 public:
  static constexpr int CurrentVersionNumber = 1;
  static inline const std::string CurrentVersionString = "1.0.1";
  static bool showWhatsNew;

  // Stores the version under "version" and saves at once, changed or not.
  static void Process();
  static int GetVersion();
  static void SetVersion(int version);
  // Shows the what's-new notice once when asked for.
  static void ShowWhatsNew();
};
