/*
 * Ranks kCount made-up players in an event's standings, in one transaction per event and UTC day.
 * Ensure finds or makes each starter's player row, derives its results from a hash of event and
 * index, upserts the standing, and adds a new row to the win counts from which Leaderboard
 * computes places. Committed (event, day) pairs are kept in done_, so later calls return without
 * touching the database.
 */
#include "server/events/starter_standings.h"

#include <algorithm>
#include <string>

#include "server/db/database.h"
#include "server/events/leaderboard.h"

namespace server {
namespace {

uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

bool StarterStandings::Ensure(const EventWeek& week, int64_t now) {
  int64_t day = now / 86400;
  if (week.id == 0 || done_.count({week.id, day})) return true;
  Transaction tx(db_);
  Statement player = db_.Prepare(
      "INSERT INTO players (short_id, name, country_code, created_at) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING");
  Statement id = db_.Prepare("SELECT id FROM players WHERE short_id = ?");
  // On conflict only the day's columns change: best_wins stays as first written, which keeps the
  // row in step with the win count it was added to.
  Statement standing = db_.Prepare(
      "INSERT INTO event_players (event_id, player_id, event_end, best_wins, best_reached_at, best_streak, day, "
      "day_wins, results, name, country_code, placement_granted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 1, ?9, ?10, 1) "
      "ON CONFLICT (event_id, player_id) DO UPDATE SET day = excluded.day, day_wins = excluded.day_wins");
  for (int i = 0; i < kCount; ++i) {
    std::string shortId = "starter-" + std::to_string(i + 1);
    std::string name = settings_.names.empty() ? shortId : settings_.names[static_cast<size_t>(i) % settings_.names.size()];
    std::string country = settings_.countryCodes.empty()
                              ? std::string()
                              : settings_.countryCodes[static_cast<size_t>(i) % settings_.countryCodes.size()];
    player.Reset();
    if (!player.Bind(1, shortId).Bind(2, name).Bind(3, country).Bind(4, now).Run()) return false;
    id.Reset();
    id.Bind(1, shortId);
    if (!id.Step()) return false;
    int64_t playerId = id.Int(0);
    // 131 is larger than kCount, so starters of different events get different seeds: event 2,
    // index 3 gives 265, while event 3 begins at 393.
    uint64_t h = Mix(static_cast<uint64_t>(week.id) * 131 + static_cast<uint64_t>(i));
    // A few strong starters at the top, the rest spread over the lower win counts.
    int best = std::min(EventSchedule::kMaxProgressWins, 1 + static_cast<int>(h % 9) + (i < 4 ? 5 : 0));
    int streak = 1 + static_cast<int>((h >> 16) % static_cast<uint64_t>(best));
    int64_t reachedAt = week.startTime + static_cast<int64_t>((h >> 24) % 172800);
    int dayWins = static_cast<int>(Mix(h ^ static_cast<uint64_t>(day)) % 6);
    // Must be asked before the upsert, after which the row exists either way; counting a known
    // starter again would push every lower place down.
    Statement known = db_.Prepare("SELECT 1 FROM event_players WHERE event_id = ? AND player_id = ?");
    bool fresh = !known.Bind(1, week.id).Bind(2, playerId).Step();
    standing.Reset();
    standing.Bind(1, week.id).Bind(2, playerId).Bind(3, week.endTime).Bind(4, best).Bind(5, reachedAt);
    standing.Bind(6, streak).Bind(7, day).Bind(8, dayWins).Bind(9, name).Bind(10, country);
    if (!standing.Run()) return false;
    if (fresh && !Leaderboard::CountMove(db_, week.id, -1, best)) return false;
  }
  if (!tx.Commit()) return false;
  // Remembered only after the commit, so a refused attempt is tried again by the next call.
  done_.insert({week.id, day});
  return true;
}

}  // namespace server
