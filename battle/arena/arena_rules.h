// The rules of an arena or event match that need no running battle: which fetched
// records a match takes, how a record is made safe to spawn, where and at what level a
// tank spawns, how names are shortened, what the end of the clock means and what an
// event result does to the run's counters. The match (arena_match.cpp) applies them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/types/shared_types.h"
#include "services/messages/arena_records.h"

class Variables;

namespace arena {

// The records of the other players for a match of the mode: exactly one for Arena and
// Event, exactly three for Arena2v2; none (nullopt) for any other count or a missing list.
std::optional<std::vector<Challenge>> PayloadFor(GameMode mode, const ArenaMatchData* one,
                                                 const ArenaMultiMatchData* many);

// Arena2v2: highest rating first (the first becomes the ally).
void SortByRating(std::vector<Challenge>& records);

// An unknown tank id becomes "tank0" first; then the part levels go into
// 0..the tank's maximum, the skin into 0..2, the booster level into 0..14, the rating
// into 0..the catalogue's maximum trophies and the booster count into 0..its maximum.
Challenge Clamp(const Challenge& record, const Variables& vars);

// The x a record spawns at: the ally 7 + 3j in front of the back blocker, an enemy
// 10 + 3j short of the front blocker.
float SpawnX(bool ally, int j, float backBlockerX, float frontBlockerX);
// tankLevel when at least 1, else the largest of 1 and the three part levels.
int SpawnLevel(const Challenge& record);
// The rating a HUD card shows for an opponent: actualRating unless 0, else rating.
int ShownRating(const Challenge& record);
// One against one shortens a name of more than 11 characters (code points) to its first
// 9 and "..."; two against two shows it whole.
std::string CardName(const std::string& name, bool oneAgainstOne);

// The end of the clock.
MatchResult Result(bool surrendered, int alliesAlive, int enemiesAlive);
// Which analytics a result sends: the success group (no enemy alive and an ally alive)
// and the failure group (every loss); a tie sends neither.
struct ResultReports {
  bool success = false, failure = false;
};
ResultReports ReportsOf(bool surrendered, int alliesAlive, int enemiesAlive);

// The rating milestone a win crossed (100 or 1000), if any.
std::optional<int> RatingReached(int before, int after);

// An event match's counters after the result; the streak is the one the game-over
// screen shows (the run's own streak waits for the server's reply).
struct EventTally {
  int wins = 0, losses = 0, streak = 0;
  bool winCountReached = false;  // wins is one of 3, 6, 9, 12, 15, 25, 50, 100
  bool runEnded = false;         // 15 wins or 3 losses
};
EventTally TallyEvent(int wins, int losses, int streak, MatchResult result);

// boosterLevel + 2 x tankLevel.
inline int PowerLevel(int boosterLevel, int tankLevel) { return boosterLevel + 2 * tankLevel; }

// Whole seconds shown by the clock: rounded to the nearest, halves to even.
int ClockSeconds(float remaining);

}  // namespace arena
