// Application constants. The ones that are settings (the server's scheme and host, the
// save scramble strings, store links) are read from data/settings.json.
//
// "serverHost" names a remote game server ("https://host" or "http://host:port"). Left
// empty (the default) the game starts its own server on the loopback address, which
// hands its address to SetServerHost; until then ServerAddress is empty.
#pragma once

#include <string>
#include <vector>

#include "engine/content/content.h"

class Globals {
 public:
  static constexpr const char* kSettingsFile = "settings.json";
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

  // Reads the settings; a missing or malformed value keeps its previous value and is
  // reported (logged, and added to problems when given).
  static void Load(std::vector<engine::ContentProblem>* problems = nullptr);
  static void Validate(std::vector<engine::ContentProblem>& problems);
};
