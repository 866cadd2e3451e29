// The starter opponents in an event's standings: a fresh server's leaderboard is not
// empty, and a player's place counts against them as against other players. For each
// event the starters get a best run, a best streak and wins of the day, made from a
// fixed seed of the event and the day, so every start of the server shows the same.
// They are players without logins (short ids "starter-<n>"), never sent mail.
#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "server/arena/starter_pool.h"
#include "server/content/event_schedule.h"

namespace server {

class Database;

class StarterStandings {
 public:
  static constexpr int kCount = 24;

  StarterStandings(const Database& db, const StarterSettings& settings) : db_(db), settings_(settings) {}

  // Puts the starters into the week's standings and their wins of the UTC day of `now`;
  // once per event and day. False when the database refused.
  bool Ensure(const EventWeek& week, int64_t now);

 private:
  const Database& db_;
  const StarterSettings& settings_;
  std::set<std::pair<int64_t, int64_t>> done_;  // (event, day)
};

}  // namespace server
