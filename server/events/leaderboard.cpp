#include "server/events/leaderboard.h"

#include "server/db/database.h"

namespace server {
namespace {

constexpr const char* kRanked =
    "SELECT name, best_wins, country_code, facebook_id FROM event_players WHERE event_id = ? AND results > 0 "
    "ORDER BY best_wins DESC, best_reached_at, player_id LIMIT ? OFFSET ?";

std::vector<LeaderboardEntry> Ranked(const Database& db, int64_t eventId, int first, int count) {
  Statement s = db.Prepare(kRanked);
  s.Bind(1, eventId).Bind(2, count).Bind(3, first - 1);
  std::vector<LeaderboardEntry> out;
  int position = first;
  while (s.Step()) out.push_back(LeaderboardEntry{s.Text(0), position++, static_cast<int>(s.Int(1)), s.Text(2), s.Text(3)});
  return out;
}

}  // namespace

int Leaderboard::Position(int64_t eventId, int64_t playerId) const {
  Statement s = db_.Prepare(
      "SELECT 1 + (SELECT COUNT(*) FROM event_players o WHERE o.event_id = p.event_id AND o.results > 0 AND "
      "(o.best_wins > p.best_wins OR (o.best_wins = p.best_wins AND (o.best_reached_at < p.best_reached_at OR "
      "(o.best_reached_at = p.best_reached_at AND o.player_id < p.player_id))))) "
      "FROM event_players p WHERE p.event_id = ? AND p.player_id = ? AND p.results > 0");
  s.Bind(1, eventId).Bind(2, playerId);
  return s.Step() ? static_cast<int>(s.Int(0)) : 0;
}

FetchLeaderboardResponse Leaderboard::Read(int64_t eventId, int64_t playerId, int64_t now) const {
  FetchLeaderboardResponse out;
  out.selfPosition = Position(eventId, playerId);
  out.topPlayers = Ranked(db_, eventId, 1, kTop);
  if (out.selfPosition > 0) {
    int first = out.selfPosition > 1 ? out.selfPosition - 1 : 1;
    auto rows = Ranked(db_, eventId, first, out.selfPosition > 1 ? 3 : 2);
    if (out.selfPosition == 1) out.aroundSelf.push_back(LeaderboardEntry{});
    for (auto& r : rows) out.aroundSelf.push_back(std::move(r));
    while (out.aroundSelf.size() < 3) out.aroundSelf.push_back(LeaderboardEntry{});
  }
  auto best = [&](const char* sql) {
    Statement s = db_.Prepare(sql);
    s.Bind(1, eventId).Bind(2, now / 86400);
    if (!s.Step()) return LeaderboardEntry{};
    return LeaderboardEntry{s.Text(0), 0, static_cast<int>(s.Int(1)), s.Text(2), s.Text(3)};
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
