/*
 * Turns login keys into players and issues, checks and limits their session tokens. Login resolves
 * the key to a player inside a transaction, then calls Issue to count the login and store the
 * session, and returns the token only after the commit succeeded. Authenticate and PlayerOf are
 * lookups by digest that change nothing.
 */
#include "server/auth/sessions.h"

#include "server/auth/secure_random.h"
#include "server/auth/sha256.h"
#include "server/db/database.h"
#include "server/players/players.h"

namespace server {

// `linkTo` counts only for an unknown key; a known key keeps its player. If `linkTo` names nobody,
// a new player is created.
std::optional<IssuedSession> Sessions::Login(std::string_view loginKey, int64_t now, const std::string& countryCode,
                                             std::optional<int64_t> linkTo) {
  std::string keyHash = Sha256Hex(loginKey);
  Transaction tx(db_);
  Statement find = db_.Prepare("SELECT player_id FROM logins WHERE key_hash = ?");
  find.Bind(1, keyHash);
  int64_t playerId = 0;
  bool newUser = false;
  if (find.Step()) {
    playerId = find.Int(0);
  } else if (!find.ok()) {
    // No row and a failed query must be told apart, or a database error would pass for a new key
    // and create a second player.
    return std::nullopt;
  } else {
    Players players(db_);
    if (linkTo && players.Find(*linkTo)) {
      playerId = *linkTo;
    } else {
      auto row = players.Create(now, countryCode);
      if (!row) return std::nullopt;
      playerId = row->id;
      newUser = true;
    }
    Statement bind = db_.Prepare("INSERT INTO logins (key_hash, player_id) VALUES (?, ?)");
    if (!bind.Bind(1, keyHash).Bind(2, playerId).Run()) return std::nullopt;
  }
  auto issued = Issue(playerId, newUser, now);
  if (!issued || !tx.Commit()) return std::nullopt;
  return issued;
}

// Must run inside the caller's transaction, as the count, the pruning and the new session belong
// together.
std::optional<IssuedSession> Sessions::Issue(int64_t playerId, bool newUser, int64_t now) {
  Statement count = db_.Prepare(
      "UPDATE players SET login_count = login_count + 1 WHERE id = ? RETURNING login_count, short_id");
  count.Bind(1, playerId);
  if (!count.Step()) return std::nullopt;
  IssuedSession s;
  s.playerId = playerId;
  s.newUser = newUser;
  s.sequence = static_cast<uint64_t>(count.Int(0));
  s.shortId = count.Text(1);
  // The count and short id are copied out before this, since the row goes with its statement.
  count = Statement();
  s.token = RandomHex(32);
  s.expiresAt = now + lifetime_;
  // Expired sessions go, and a player keeps only the newest few.
  Statement prune = db_.Prepare(
      "DELETE FROM sessions WHERE player_id = ? AND (expires_at <= ? OR token_hash NOT IN "
      "(SELECT token_hash FROM sessions WHERE player_id = ? ORDER BY expires_at DESC LIMIT ?))");
  // One place is left for the session added next: of 8 live sessions the 7 that expire last stay,
  // and the new one makes 8 again.
  prune.Bind(1, playerId).Bind(2, now).Bind(3, playerId).Bind(4, kMaxSessionsPerPlayer - 1);
  if (!prune.Run()) return std::nullopt;
  Statement add = db_.Prepare("INSERT INTO sessions (token_hash, player_id, sequence, expires_at) VALUES (?, ?, ?, ?)");
  add.Bind(1, Sha256Hex(s.token)).Bind(2, playerId).Bind(3, static_cast<int64_t>(s.sequence)).Bind(4, s.expiresAt);
  if (!add.Run()) return std::nullopt;
  return s;
}

// With no player returned, `ok` true means the key is unknown and false means the query failed.
std::optional<int64_t> Sessions::PlayerOf(std::string_view loginKey, bool& ok) const {
  Statement find = db_.Prepare("SELECT player_id FROM logins WHERE key_hash = ?");
  find.Bind(1, Sha256Hex(loginKey));
  bool found = find.Step();
  ok = found || find.ok();
  if (!found) return std::nullopt;
  return find.Int(0);
}

AuthStatus Sessions::Authenticate(std::string_view token, int64_t now, int64_t& playerId) const {
  if (token.empty()) return AuthStatus::Missing;
  Database::Kept s = db_.Keep("SELECT player_id, expires_at FROM sessions WHERE token_hash = ?");
  s->Bind(1, Sha256Hex(token));
  if (!s->Step()) return AuthStatus::Unknown;
  // The expiry second itself no longer counts: a token issued at 1000 for 3600 seconds works until
  // 4599. `playerId` is written only on Ok.
  if (s->Int(1) <= now) return AuthStatus::Expired;
  playerId = s->Int(0);
  return AuthStatus::Ok;
}

}  // namespace server
