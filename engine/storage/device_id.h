// The device's unique identifier: 32 hex digits drawn from the system's random source
// the first time it is asked for, then kept in the data folder in a file only the user
// can read. It identifies the device to the game server at login, so it is a secret:
// it is registered with the log's redaction and never shown.
#pragma once

#include <string>

namespace engine {

class DeviceId {
 public:
  static constexpr const char* kFileName = "device.id";

  // The stored identifier; a missing or malformed file is replaced by a new one. Empty
  // only when no identifier could be stored (logged): the caller then has none to send.
  static std::string Get();
};

}  // namespace engine
