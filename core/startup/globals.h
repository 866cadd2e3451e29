// Application constants. The ones that are settings (the server's scheme and host, the
// save scramble strings, store links) are read from data/settings.json.
#pragma once

#include <string>
#include <vector>

#include "engine/content/content.h"

class Globals {
 public:
  static constexpr const char* kSettingsFile = "settings.json";
  static constexpr const char* kServerPath = "/api/krv/";

  // Scheme and host from the "serverHost" setting, then "/api/krv/".
  static std::string ServerAddress;
  static std::string LocalSaveXORKey;   // 36 lower-case letters and underscores
  static std::string LocalSaveXORSalt;  // 37 lower-case letters and underscores
  static std::string StoreLink;
  static std::string PrivacyPolicyLink;

  // Reads the settings; a missing or malformed value keeps its previous value and is
  // reported (logged, and added to problems when given). Returns false when the save
  // scramble strings could not be read: then no save file can be read either, and the
  // game must not start (it would take the player for a new one and overwrite the saves).
  static bool Load(std::vector<engine::ContentProblem>* problems = nullptr);
  static void Validate(std::vector<engine::ContentProblem>& problems);
};
