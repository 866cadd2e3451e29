// An event's standings: players who posted a result, ranked by their best run's wins
// (who reached it first ranks higher), with the best player of the current UTC day and
// the best win streak.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/messages/messages.h"

namespace server {

class Database;

class Leaderboard {
 public:
  static constexpr int kTop = 10;

  explicit Leaderboard(const Database& db) : db_(db) {}

  // Moves a ranked row from one best win count to another in the counts (fromWins < 0:
  // a row ranked for the first time); false when the database refused.
  static bool CountMove(const Database& db, int64_t eventId, int fromWins, int toWins);
  // 1 for the first place; 0 when the player has no result in the event.
  int Position(int64_t eventId, int64_t playerId) const;
  // The reply of "fetchLeaderboard": the first kTop places; the places before, at and
  // after the player's (a missing neighbour is an empty entry); the best player of the
  // UTC day and the best win streak (empty entries when there are none).
  FetchLeaderboardResponse Read(int64_t eventId, int64_t playerId, int64_t now) const;

 private:
  const Database& db_;
};

}  // namespace server
