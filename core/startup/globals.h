// Application constants. The ones that are settings (the server's scheme and host, the
// save scramble strings, store links, the network-time host) are read from
// data/settings.json by its one reader, GameSettings.
#pragma once

#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/content_folder.h"

// data/settings.json as read: every key it may hold, and only those.
struct SettingsFile {
  std::string serverHost;        // "http://" or "https://" scheme and host; "" for this machine
  std::string LocalSaveXORKey;   // 36 lower-case letters and underscores
  std::string LocalSaveXORSalt;  // 37 lower-case letters and underscores
  std::string storeLink;
  std::string privacyPolicyLink;
  std::string networkTimeHost;   // "" turns the network-time probe off
};

// The settings of one content registry; a missing file, key or malformed value is a
// problem, and what was read soundly is kept.
class GameSettings : public engine::ContentKind {
 public:
  static constexpr const char* kFile = "settings.json";
  void Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) override;
  const SettingsFile& settings() const { return settings_; }
  bool loaded() const { return loaded_; }

 private:
  SettingsFile settings_;
  bool loaded_ = false;
};

class Globals {
 public:
  static constexpr const char* kSettingsFile = GameSettings::kFile;
  static constexpr const char* kServerPath = "/api/krv/";

  // Scheme and host from the "serverHost" setting, then "/api/krv/".
  static std::string ServerAddress;
  static std::string LocalSaveXORKey;   // 36 lower-case letters and underscores
  static std::string LocalSaveXORSalt;  // 37 lower-case letters and underscores
  static std::string StoreLink;
  static std::string PrivacyPolicyLink;

  // Takes the settings of the running engine's content (its problems were logged when
  // it loaded); a setting it lacks keeps its previous value.
  static void Load();
};
