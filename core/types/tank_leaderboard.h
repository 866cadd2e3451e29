// The platform's leaderboard id texts, one per LeaderboardID. They double as the profile
// keys of the best scores, so they are part of the stored profile format: never change them.
#pragma once

#include <string>

#include "core/types/shared_types.h"

class TankLeaderboard {
 public:
  static constexpr int Count = 7;
  // The id text of the leaderboard; "" for a value outside the seven.
  static const std::string& GetLeaderboard(LeaderboardID id);
};
