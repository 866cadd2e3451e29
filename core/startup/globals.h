// Application constants. The ones that are settings (the server's scheme and host, the
// save scramble strings, store links, the network-time host) are read from
// data/settings.json by its one reader, GameSettings.
//
// "serverHost" names a remote game server ("https://host" or "http://host:port"). Left
// empty (the default) the game starts its own server on the loopback address, which
// hands its address to SetServerHost; before that ServerAddress is empty.
#pragma once

#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/content_folder.h"

// data/settings.json as read: every key it may hold, and only those.
struct SettingsFile {
  std::string serverHost;        // "http://" or "https://" scheme and host; "" for the game's own server
  std::string LocalSaveXORKey;   // 36 lower-case letters and underscores
  std::string LocalSaveXORSalt;  // 37 lower-case letters and underscores
  std::string storeLink;
  std::string privacyPolicyLink;
  std::string supportEmail;      // customer service, offered as a new mail
  std::string networkTimeHost;   // "" turns the network-time probe off
  std::string channelId = "1008";  // the distribution channel the desktop host reports (digits)
  bool videosReady = true;         // whether the desktop host has a rewarded video to show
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

  // Scheme and host of the server in use, then "/api/krv/"; empty while none is known.
  static std::string ServerAddress;
  // The "serverHost" setting as read; empty means the game's own server on this machine.
  static std::string ServerHost;
  static bool UsesEmbeddedServer() { return ServerHost.empty(); }
  // Points ServerAddress at a server's scheme and host (a trailing '/' is dropped). The
  // embedded server's start calls it with its loopback address.
  static void SetServerHost(const std::string& schemeAndHost);
  static std::string LocalSaveXORKey;   // 36 lower-case letters and underscores
  static std::string LocalSaveXORSalt;  // 37 lower-case letters and underscores
  static std::string StoreLink;
  static std::string PrivacyPolicyLink;
  static std::string SupportEmail;
  // What the desktop host of the channel SDK reports.
  static std::string ChannelId;
  static bool VideosReady;

  // Takes the settings of the running engine's content (its problems were logged when
  // it loaded); the scramble strings it lacks keep their previous value. Returns false
  // when the settings hold no readable scramble strings: then no save file can be read
  // either, and the game must not start (it would take the player for a new one and
  // overwrite the saves).
  static bool Load();
};
