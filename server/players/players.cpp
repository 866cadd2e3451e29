/*
 * Keeps players as rows of the players table, preparing a statement for each query and caching
 * nothing. Create gives a player two identifiers: a random short one and the database's row id,
 * which the other methods take.
 */
#include "server/players/players.h"

#include "server/auth/secure_random.h"
#include "server/db/database.h"

namespace server {

std::optional<PlayerRow> Players::Create(int64_t now, const std::string& countryCode) {
  // 31^8 short ids: a collision is rare, and the unique index turns it into a retry.
  for (int attempt = 0; attempt < 8; ++attempt) {
    PlayerRow row;
    row.shortId = RandomShortId(8);
    row.countryCode = countryCode;
    Statement s = db_.Prepare("INSERT INTO players (short_id, country_code, created_at) VALUES (?, ?, ?)");
    s.Bind(1, row.shortId).Bind(2, countryCode).Bind(3, now);
    // Any failed insert leads to another attempt with a fresh short id, not just a collision;
    // after eight the caller gets nullopt.
    if (s.Run()) {
      row.id = db_.LastInsertId();
      return row;
    }
  }
  return std::nullopt;
}

std::optional<PlayerRow> Players::Find(int64_t id) const {
  Statement s = db_.Prepare("SELECT short_id, name, facebook_id, country_code FROM players WHERE id = ?");
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return PlayerRow{id, s.Text(0), s.Text(1), s.Text(2), s.Text(3)};
}

bool Players::SetDisplay(int64_t id, const std::string& name, const std::string& facebookId) {
  Statement s = db_.Prepare("UPDATE players SET name = ?, facebook_id = ? WHERE id = ?");
  return s.Bind(1, name).Bind(2, facebookId).Bind(3, id).Run();
}

std::optional<std::string> Players::SaveData(int64_t id) const {
  // An unknown player and one who has never saved both give nullopt, while a stored empty text
  // comes back as an empty string.
  Statement s = db_.Prepare("SELECT save_data FROM players WHERE id = ? AND save_data IS NOT NULL");
  s.Bind(1, id);
  if (!s.Step()) return std::nullopt;
  return s.Text(0);
}

bool Players::SetSaveData(int64_t id, const std::string& saveData, int64_t now) {
  Statement s = db_.Prepare("UPDATE players SET save_data = ?, save_time = ? WHERE id = ?");
  // An unknown id changes no row and raises no error, so the count turns it into a failure.
  return s.Bind(1, saveData).Bind(2, now).Bind(3, id).Run() && db_.Changes() == 1;
}

}  // namespace server
