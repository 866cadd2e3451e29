// The server's players: the short id shown to the player, the display name, social id
// and country code the player's records carry, the country code the server answers
// with, and the cloud copy of the save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

class Database;

struct PlayerRow {
  int64_t id = 0;
  std::string shortId;
  std::string name;
  std::string facebookId;
  std::string countryCode;
};

class Players {
 public:
  explicit Players(const Database& db) : db_(db) {}

  // A new player with a fresh unique short id and the given country code.
  std::optional<PlayerRow> Create(int64_t now, const std::string& countryCode);
  std::optional<PlayerRow> Find(int64_t id) const;
  // The display data of the player's latest posted record.
  bool SetDisplay(int64_t id, const std::string& name, const std::string& facebookId);

  // The cloud copy; none when the player never posted one.
  std::optional<std::string> SaveData(int64_t id) const;
  bool SetSaveData(int64_t id, const std::string& saveData, int64_t now);

 private:
  const Database& db_;
};

}  // namespace server
