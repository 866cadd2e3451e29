#include "server/events/leaderboard.h"

#include <optional>

#include "server/db/database.h"

namespace server {
namespace {

// Every query below runs on the partial indexes of the ranked rows (schema.cpp), so a
// place, its neighbours and the day's and the streak's best are index range reads
// whatever the number of players.
constexpr const char* kColumns = "name, best_wins, country_code, facebook_id, best_reached_at, player_id";

struct Row {
  LeaderboardEntry entry;
  int64_t reachedAt = 0;
  int64_t playerId = 0;
};

Row RowOf(const Statement& s, int position) {
  return Row{LeaderboardEntry{s.Text(0), position, static_cast<int>(s.Int(1)), s.Text(2), s.Text(3)}, s.Int(4), s.Int(5)};
}

std::vector<LeaderboardEntry> Top(const Database& db, int64_t eventId, int count) {
  static const std::string sql = std::string("SELECT ") + kColumns +
                                 " FROM event_players WHERE event_id = ? AND results > 0 "
                                 "ORDER BY best_wins DESC, best_reached_at, player_id LIMIT ?";
  Database::Kept s = db.Keep(sql);
  s->Bind(1, eventId).Bind(2, count);
  std::vector<LeaderboardEntry> out;
  int position = 1;
  while (s->Step()) out.push_back(RowOf(*s, position++).entry);
  return out;
}

std::optional<Row> Self(const Database& db, int64_t eventId, int64_t playerId) {
  static const std::string sql =
      std::string("SELECT ") + kColumns + " FROM event_players WHERE event_id = ? AND player_id = ? AND results > 0";
  Database::Kept s = db.Keep(sql);
  s->Bind(1, eventId).Bind(2, playerId);
  if (!s->Step()) return std::nullopt;
  return RowOf(*s, 0);
}

// The place of a ranked row: one more than the rows ranked before it (more wins, or as
// many reached earlier, or at the same moment by a lower player id).
int PlaceOf(const Database& db, int64_t eventId, const Row& row) {
  Database::Kept s = db.Keep(
      "SELECT 1 + (SELECT COALESCE(SUM(players), 0) FROM event_win_counts WHERE event_id = ?1 AND best_wins > ?2) "
      "+ (SELECT COUNT(*) FROM event_players WHERE event_id = ?1 AND results > 0 AND best_wins = ?2 "
      "AND best_reached_at < ?3) "
      "+ (SELECT COUNT(*) FROM event_players WHERE event_id = ?1 AND results > 0 AND best_wins = ?2 "
      "AND best_reached_at = ?3 AND player_id < ?4)");
  s->Bind(1, eventId).Bind(2, row.entry.winCount).Bind(3, row.reachedAt).Bind(4, row.playerId);
  return s->Step() ? static_cast<int>(s->Int(0)) : 0;
}

// The statement of the row just before (before = true) or just after a given one:
// within its own win count (sameWins) or in the nearest other win count.
std::string Query(bool sameWins, bool before) {
  // (?3 and ?4 are named in both forms so that both take the same four values.)
  const char* where =
      sameWins ? (before ? "best_wins = ?2 AND (best_reached_at < ?3 OR (best_reached_at = ?3 AND player_id < ?4)) "
                           "ORDER BY best_reached_at DESC, player_id DESC"
                         : "best_wins = ?2 AND (best_reached_at > ?3 OR (best_reached_at = ?3 AND player_id > ?4)) "
                           "ORDER BY best_reached_at, player_id")
               : (before ? "best_wins > ?2 AND ?3 = ?3 AND ?4 = ?4 ORDER BY best_wins, best_reached_at DESC, player_id DESC"
                         : "best_wins < ?2 AND ?3 = ?3 AND ?4 = ?4 ORDER BY best_wins DESC, best_reached_at, player_id");
  return std::string("SELECT ") + kColumns + " FROM event_players WHERE event_id = ?1 AND results > 0 AND " + where +
         " LIMIT 1";
}

// The row ranked just before (before = true) or just after the given one, if any.
std::optional<Row> Neighbour(const Database& db, int64_t eventId, const Row& row, bool before) {
  // Within the same win count first, then the nearest other win count.
  static const std::string sameBefore = Query(true, true), sameAfter = Query(true, false),
                           otherBefore = Query(false, true), otherAfter = Query(false, false);
  for (const std::string* sql : {before ? &sameBefore : &sameAfter, before ? &otherBefore : &otherAfter}) {
    Database::Kept s = db.Keep(*sql);
    s->Bind(1, eventId).Bind(2, row.entry.winCount).Bind(3, row.reachedAt).Bind(4, row.playerId);
    if (s->Step()) return RowOf(*s, 0);
  }
  return std::nullopt;
}

}  // namespace

bool Leaderboard::CountMove(const Database& db, int64_t eventId, int fromWins, int toWins) {
  if (fromWins == toWins) return true;
  Statement add = db.Prepare(
      "INSERT INTO event_win_counts (event_id, best_wins, players) VALUES (?, ?, ?) "
      "ON CONFLICT (event_id, best_wins) DO UPDATE SET players = players + excluded.players");
  if (fromWins >= 0 && !add.Bind(1, eventId).Bind(2, fromWins).Bind(3, -1).Run()) return false;
  add.Reset();
  return add.Bind(1, eventId).Bind(2, toWins).Bind(3, 1).Run();
}

int Leaderboard::Position(int64_t eventId, int64_t playerId) const {
  std::optional<Row> self = Self(db_, eventId, playerId);
  return self ? PlaceOf(db_, eventId, *self) : 0;
}

FetchLeaderboardResponse Leaderboard::Read(int64_t eventId, int64_t playerId, int64_t now) const {
  // The place, the neighbours and the bests all read the same standings.
  ReadSnapshot snapshot(db_);
  FetchLeaderboardResponse out;
  out.topPlayers = Top(db_, eventId, kTop);
  if (std::optional<Row> self = Self(db_, eventId, playerId)) {
    out.selfPosition = PlaceOf(db_, eventId, *self);
    std::optional<Row> before = Neighbour(db_, eventId, *self, true);
    std::optional<Row> after = Neighbour(db_, eventId, *self, false);
    auto placed = [](std::optional<Row> row, int position) {
      if (!row) return LeaderboardEntry{};
      row->entry.position = position;
      return row->entry;
    };
    out.aroundSelf.push_back(placed(before, out.selfPosition - 1));
    out.aroundSelf.push_back(placed(self, out.selfPosition));
    out.aroundSelf.push_back(placed(after, out.selfPosition + 1));
  }
  auto best = [&](const char* sql) {
    Database::Kept s = db_.Keep(sql);
    s->Bind(1, eventId).Bind(2, now / 86400);
    if (!s->Step()) return LeaderboardEntry{};
    return LeaderboardEntry{s->Text(0), 0, static_cast<int>(s->Int(1)), s->Text(2), s->Text(3)};
  };
  out.topDaily = best(
      "SELECT name, day_wins, country_code, facebook_id FROM event_players WHERE event_id = ?1 AND day = ?2 "
      "AND day_wins > 0 ORDER BY day_wins DESC, player_id LIMIT 1");
  out.topStreak = best(
      "SELECT name, best_streak, country_code, facebook_id FROM event_players WHERE event_id = ?1 AND ?2 = ?2 "
      "AND best_streak > 0 ORDER BY best_streak DESC, player_id LIMIT 1");
  return out;
}

}  // namespace server
