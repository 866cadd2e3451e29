// How one game server runs: where it listens, where its database and data files are,
// its clock, its log and its limits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/server_log.h"

namespace server {

struct ServerOptions {
  std::string host = "127.0.0.1";  // the address to listen on
  int port = 0;                     // 0: any free port
  std::string databasePath;         // SQLite file; ":memory:" for a private one
  std::string dataDir;              // holds variables.json, events.json, starter_opponents.json, mail.json
  // Where one of those files lies (a game's content folder may lay others over them);
  // unset: in dataDir.
  std::function<std::string(const std::string& file)> dataFile;
  int threads = 8;                  // request workers
  // Slow clients: a request's header must arrive within headerSeconds of its first
  // byte, its body at bodyBytesPerSecond at least after bodyGraceSeconds; one address
  // holds at most connectionsPerAddress open connections.
  double headerSeconds = 2.0;
  double bodyGraceSeconds = 2.0;
  double bodyBytesPerSecond = 16384;
  int connectionsPerAddress = 128;
  int64_t sessionSeconds = 14 * 86400;
  // The country code of new players ("" leaves it unknown until set).
  std::string defaultCountryCode;
  // Vouches for a platform player id by the platform's auth code (true: the code proves
  // that id). Unset where no platform can check codes, as on the desktop: a platform id
  // then reaches only the player it is connected from.
  std::function<bool(const std::string& platformPlayerId, const std::string& authCode)> verifyPlatformAuthCode;
  // UTC now in whole seconds; the system clock when unset.
  std::function<int64_t()> clock;
  ServerLogSink log;  // standard error when unset
  // Wait for the disk at checkpoints; false only where losing the latest changes to a
  // crash of the machine does not matter (a test's throwaway database).
  bool syncToDisk = true;
  // The seed of the draw among the opponents nearest a rating; unset: a seed of the
  // operating system's. A game's own server takes it from the game's seed, so a run
  // with one seed meets the same opponents again.
  std::optional<uint64_t> opponentSeed;
  // The starter opponents stand in every event's leaderboard beside the players.
  bool starterStandings = true;
  // The standing mails of mail.json reach every player once.
  bool standingMail = true;
};

// Request bodies are capped: a cloud copy at 1 MB, every other request far lower.
inline constexpr size_t kMaxSaveDataBytes = 1u << 20;
inline constexpr size_t kMaxSaveBodyBytes = kMaxSaveDataBytes + 4096;
inline constexpr size_t kMaxBodyBytes = 16u << 10;
// A body longer than this is refused without being read at all.
inline constexpr size_t kMaxUnreadBodyBytes = 2 * kMaxSaveBodyBytes;

}  // namespace server
