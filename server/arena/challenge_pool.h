// The arena records opponents are drawn from: the latest record each player posted per
// mode (one against one, two against two), plus the starter records the server makes
// from the catalogue. Opponents are chosen at random among the records nearest to the
// asking player's rating (or, for events, power level), never the player's own.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "services/messages/arena_records.h"

namespace server {

class Database;

class ChallengePool {
 public:
  // seed: of the draw among the nearest records (unset: a seed of the operating system's).
  ChallengePool(const Database& db, std::optional<uint64_t> seed = std::nullopt);

  // Keeps `record` as the player's record of `versusMode` (1 or 2), replacing the last.
  bool Post(int64_t playerId, int versusMode, const Challenge& record, int64_t now);
  // Adds a record that belongs to no player (the starter pool).
  bool AddStarter(int versusMode, const Challenge& record, int64_t now);
  bool ClearStarters();

  // Up to `count` records of different players near `rating`, preferring `versusMode`
  // and filling up from the other mode; none of `exceptPlayer`.
  std::vector<Challenge> NearRating(int rating, int versusMode, int count, int64_t exceptPlayer);
  // Up to `count` records of different players near `powerLevel`, any mode, in the
  // event routes' smaller form.
  std::vector<ChallengeStripped> NearPower(int powerLevel, int count, int64_t exceptPlayer);

  static int PowerLevel(const Challenge& c) { return c.boosterLevel + 2 * c.tankLevel; }

 private:
  struct Row {
    int64_t row = 0, player = 0;
    Challenge record;
    int powerLevel = 0;
  };
  std::vector<Row> Pick(const char* sql, int target, int versusMode, int count, int64_t exceptPlayer,
                        std::vector<int64_t>& takenPlayers, std::vector<int64_t>& takenRows);
  bool Insert(const char* sql, int64_t playerId, int versusMode, const Challenge& record, int64_t now);
  const Database& db_;
  std::mt19937 random_;
};

}  // namespace server
