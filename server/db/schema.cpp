/*
 * Brings a database to the tables and indexes the server uses by running a fixed list of
 * statements in order. The list sets the journal mode and foreign keys, creates what is absent,
 * and ends with a one-time fill of event_win_counts from event_players. ApplySchema runs each
 * statement to its end and stops at the first failure, with no transaction around the whole, so
 * earlier statements stay applied and the next start goes through the list again. The foreign key
 * and synchronous settings belong to the connection and not to the file, so a newly opened
 * connection needs this call.
 */
#include "server/db/schema.h"

#include <iterator>
#include <vector>

#include "server/db/database.h"

namespace server {
namespace {

// Login keys, session tokens and device ids are stored only as SHA-256 digests.
constexpr const char* kStatements[] = {
    "PRAGMA journal_mode = WAL",
    "PRAGMA foreign_keys = ON",
    R"(CREATE TABLE IF NOT EXISTS players (
         id INTEGER PRIMARY KEY,
         short_id TEXT NOT NULL UNIQUE,
         name TEXT NOT NULL DEFAULT '',
         facebook_id TEXT NOT NULL DEFAULT '',
         country_code TEXT NOT NULL DEFAULT '',
         save_data TEXT,
         save_time INTEGER NOT NULL DEFAULT 0,
         login_count INTEGER NOT NULL DEFAULT 0,
         created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS logins (
         key_hash TEXT PRIMARY KEY,
         player_id INTEGER NOT NULL REFERENCES players(id)))",
    R"(CREATE TABLE IF NOT EXISTS sessions (
         token_hash TEXT PRIMARY KEY,
         player_id INTEGER NOT NULL REFERENCES players(id),
         sequence INTEGER NOT NULL,
         expires_at INTEGER NOT NULL))",
    "CREATE INDEX IF NOT EXISTS sessions_player ON sessions(player_id, expires_at)",
    R"(CREATE TABLE IF NOT EXISTS challenges (
         id INTEGER PRIMARY KEY,
         player_id INTEGER REFERENCES players(id),
         versus_mode INTEGER NOT NULL,
         name TEXT NOT NULL, facebook_id TEXT NOT NULL, tank_id TEXT NOT NULL,
         skin INTEGER NOT NULL, gun_level INTEGER NOT NULL, engine_level INTEGER NOT NULL,
         armor_level INTEGER NOT NULL, tank_level INTEGER NOT NULL, booster_id TEXT NOT NULL,
         booster_count INTEGER NOT NULL, booster_level INTEGER NOT NULL, rating INTEGER NOT NULL,
         actual_rating INTEGER NOT NULL, country_code TEXT NOT NULL, is_vip INTEGER NOT NULL,
         power_level INTEGER NOT NULL,
         updated_at INTEGER NOT NULL))",
    "CREATE UNIQUE INDEX IF NOT EXISTS challenges_player ON challenges(player_id, versus_mode)",
    "CREATE INDEX IF NOT EXISTS challenges_rating ON challenges(versus_mode, rating)",
    "CREATE INDEX IF NOT EXISTS challenges_power ON challenges(power_level)",
    R"(CREATE TABLE IF NOT EXISTS event_runs (
         id INTEGER PRIMARY KEY,
         player_id INTEGER NOT NULL REFERENCES players(id),
         event_id INTEGER NOT NULL,
         win_count INTEGER NOT NULL DEFAULT 0,
         loss_count INTEGER NOT NULL DEFAULT 0,
         win_streak INTEGER NOT NULL DEFAULT 0,
         rewards_claimed INTEGER NOT NULL DEFAULT 0,
         vip_rewards_claimed INTEGER NOT NULL DEFAULT 0,
         rewards_granted INTEGER NOT NULL DEFAULT 0,
         started_at INTEGER NOT NULL))",
    "CREATE INDEX IF NOT EXISTS event_runs_player ON event_runs(player_id, event_id, id)",
    R"(CREATE TABLE IF NOT EXISTS event_players (
         event_id INTEGER NOT NULL,
         player_id INTEGER NOT NULL REFERENCES players(id),
         event_end INTEGER NOT NULL,
         best_wins INTEGER NOT NULL DEFAULT 0,
         best_reached_at INTEGER NOT NULL DEFAULT 0,
         best_streak INTEGER NOT NULL DEFAULT 0,
         day INTEGER NOT NULL DEFAULT 0,
         day_wins INTEGER NOT NULL DEFAULT 0,
         results INTEGER NOT NULL DEFAULT 0,
         name TEXT NOT NULL DEFAULT '',
         facebook_id TEXT NOT NULL DEFAULT '',
         country_code TEXT NOT NULL DEFAULT '',
         placement_granted INTEGER NOT NULL DEFAULT 0,
         PRIMARY KEY (event_id, player_id)))",
    "CREATE INDEX IF NOT EXISTS event_players_rank ON event_players(event_id, best_wins DESC, best_reached_at, player_id)",
    // The leaderboard's reads: ranked rows only, the day's wins and the streaks.
    "CREATE INDEX IF NOT EXISTS event_players_ranked ON event_players(event_id, best_wins DESC, best_reached_at, "
    "player_id) WHERE results > 0",
    "CREATE INDEX IF NOT EXISTS event_players_day ON event_players(event_id, day, day_wins DESC, player_id) "
    "WHERE day_wins > 0",
    "CREATE INDEX IF NOT EXISTS event_players_streak ON event_players(event_id, best_streak DESC, player_id) "
    "WHERE best_streak > 0",
    // Ranked players per best win count of each event, kept by every change of a standing,
    // so a place is a sum over at most a few dozen counts.
    R"(CREATE TABLE IF NOT EXISTS event_win_counts (
         event_id INTEGER NOT NULL,
         best_wins INTEGER NOT NULL,
         players INTEGER NOT NULL,
         PRIMARY KEY (event_id, best_wins)))",
    R"(CREATE TABLE IF NOT EXISTS mails (
         id INTEGER PRIMARY KEY,
         mail_id TEXT NOT NULL UNIQUE,
         player_id INTEGER NOT NULL REFERENCES players(id),
         mail_type INTEGER NOT NULL,
         message TEXT NOT NULL,
         reward_id TEXT NOT NULL, reward_type INTEGER NOT NULL, rarity INTEGER NOT NULL,
         amount INTEGER NOT NULL, data TEXT NOT NULL,
         event_id INTEGER NOT NULL DEFAULT 0,
         claimed INTEGER NOT NULL DEFAULT 0,
         created_at INTEGER NOT NULL))",
    "CREATE INDEX IF NOT EXISTS mails_player ON mails(player_id, claimed, id)",
    R"(CREATE TABLE IF NOT EXISTS mail_deliveries (
         player_id INTEGER NOT NULL REFERENCES players(id),
         mail_key TEXT NOT NULL,
         delivered_at INTEGER NOT NULL,
         PRIMARY KEY (player_id, mail_key)))",
    R"(CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL))",
    // A database from before the counts gets them once from its standings.
    "INSERT OR REPLACE INTO event_win_counts (event_id, best_wins, players) SELECT event_id, best_wins, COUNT(*) "
    "FROM event_players WHERE results > 0 AND NOT EXISTS (SELECT 1 FROM meta WHERE key = 'event_win_counts') "
    "GROUP BY event_id, best_wins",
    "INSERT OR IGNORE INTO meta (key, value) VALUES ('event_win_counts', '1')",
};

}  // namespace

// IF NOT EXISTS compares names only: a column added to a CREATE TABLE text here reaches new
// databases, while an existing table keeps its old columns and needs an ALTER TABLE of its own.
// The same holds for a changed index definition under an old name.
bool ApplySchema(const Database& db, std::string& error, bool syncToDisk) {
  // Set first: switching the journal mode writes to the file too.
  const char* sync = syncToDisk ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = OFF";
  // In WAL mode NORMAL syncs at checkpoints rather than at every commit.
  std::vector<const char*> statements{sync};
  // The order of the list matters. An index follows its table, and the last two statements follow
  // meta. The fill of event_win_counts runs only while meta lacks its marker, and the marker is
  // inserted after it; the other way round an older database would never get its counts. The fill
  // groups ranked rows: three players of one event with best_wins 5 and results above 0 become one
  // row with players 3. On a new database it adds nothing and the marker is still set.
  statements.insert(statements.end(), std::begin(kStatements), std::end(kStatements));
  for (const char* sql : statements) {
    // Prepared one at a time, because SQLite checks table names while preparing: an index prepared
    // before its table was created would fail on a new database.
    Statement s = db.Prepare(sql);
    // A pragma answers with a row; step through it either way.
    while (s.Step()) {
    }
    if (!s.ok()) {
      error = s.error();
      return false;
    }
  }
  return true;
}

}  // namespace server
