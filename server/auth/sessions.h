// Logins and session tokens. A login key (a device id or a platform player id, prefixed
// by its kind) finds or creates its player; each login issues a fresh random token that
// expires after a set time. Only SHA-256 digests of keys and tokens are stored, and a
// token names exactly one player: every route reads and writes that player's data only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class Database;

struct IssuedSession {
  int64_t playerId = 0;
  std::string shortId;
  bool newUser = false;
  uint64_t sequence = 0;  // the player's login count
  std::string token;      // the secret: only ever in the reply
  int64_t expiresAt = 0;  // Unix seconds
};

enum class AuthStatus { Ok, Missing, Unknown, Expired };

class Sessions {
 public:
  static constexpr int kMaxSessionsPerPlayer = 8;

  Sessions(const Database& db, int64_t lifetimeSeconds) : db_(db), lifetime_(lifetimeSeconds) {}

  // Finds the player of `loginKey` or creates one (with `countryCode`); when the key is
  // new and `linkTo` names a player, the key is bound to that player instead.
  std::optional<IssuedSession> Login(std::string_view loginKey, int64_t now, const std::string& countryCode,
                                     std::optional<int64_t> linkTo = std::nullopt);
  AuthStatus Authenticate(std::string_view token, int64_t now, int64_t& playerId) const;
  // The player a login key is bound to; none for a key never seen (or a database error,
  // told by `ok`).
  std::optional<int64_t> PlayerOf(std::string_view loginKey, bool& ok) const;

 private:
  std::optional<IssuedSession> Issue(int64_t playerId, bool newUser, int64_t now);
  const Database& db_;
  int64_t lifetime_;
};

}  // namespace server
