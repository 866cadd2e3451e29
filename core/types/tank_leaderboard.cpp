/*
 * Maps a leaderboard enum value to its platform id text through a fixed table, with a shared empty
 * string for a value outside it.
 */
#include "core/types/tank_leaderboard.h"

#include <array>

namespace {
// The array position is the enum's numeric value, so the order here must follow LeaderboardID.
const std::array<std::string, TankLeaderboard::Count> kIds = {
    "GPGSIds.leaderboard_midsummer_siege", "GPGSIds.leaderboard_winter_war",
    "GPGSIds.leaderboard_desert_assault",  "GPGSIds.leaderboard_jungle_patrol",
    "GPGSIds.leaderboard_moon_breaker",    "GPGSIds.leaderboard_boss_rush",
    "GPGSIds.leaderboard_adventure",
};
}  // namespace

const std::string& TankLeaderboard::GetLeaderboard(LeaderboardID id) {
  static const std::string none;
  int i = static_cast<int>(id);
  return i >= 0 && i < Count ? kIds[static_cast<size_t>(i)] : none;
}
