/*
 * Turns fetched records into ones a match can spawn, and the counts at its end into a result,
 * reports and run counters. The functions share no state: SortByRating reorders its argument in
 * place, the others return new values. ReportsOf builds on Result, and TallyEvent takes the
 * MatchResult that Result produces, so a change to how a match is decided reaches both.
 */
#include "battle/arena/arena_rules.h"

#include <algorithm>
#include <cmath>

#include "core/catalogue/variables.h"
#include "engine/ui/utf8.h"

namespace arena {

namespace {
constexpr int kMaxSkin = 2;
constexpr int kMaxBoosterLevel = 14;
constexpr size_t kLongestWholeName = 11;
constexpr size_t kShortenedName = 9;
constexpr int kWinMarks[] = {3, 6, 9, 12, 15, 25, 50, 100};
constexpr int kRunWins = 15;
constexpr int kRunLosses = 3;
}  // namespace

// Only the pointer that belongs to the mode is looked at, so the other one may be null. The
// records are copied out of the message.
std::optional<std::vector<Challenge>> PayloadFor(GameMode mode, const ArenaMatchData* one,
                                                 const ArenaMultiMatchData* many) {
  if (mode == GameMode::Arena2v2) {
    if (!many || many->arenaPayload.size() != 3) return std::nullopt;
    return many->arenaPayload;
  }
  if (!one) return std::nullopt;
  return std::vector<Challenge>{one->arenaPayload};
}

void SortByRating(std::vector<Challenge>& records) {
  // Stable, so equal ratings keep their payload order: 300, 500, 500 puts the second record first.
  std::stable_sort(records.begin(), records.end(),
                   [](const Challenge& a, const Challenge& b) { return a.rating > b.rating; });
}

Challenge Clamp(const Challenge& record, const Variables& vars) {
  Challenge c = record;
  if (!vars.IsValidTankId(c.tankId)) c.tankId = "tank0";
  // Needs the repaired tank id, as the limit depends on the tank. The max with 0 matters because
  // std::clamp is undefined when its upper bound is below its lower one.
  int maxParts = std::max(0, vars.GetMaxTankUpgradeLevel(c.tankId));
  c.gunLevel = std::clamp(c.gunLevel, 0, maxParts);
  c.engineLevel = std::clamp(c.engineLevel, 0, maxParts);
  c.armorLevel = std::clamp(c.armorLevel, 0, maxParts);
  c.skin = std::clamp(c.skin, 0, kMaxSkin);
  c.boosterLevel = std::clamp(c.boosterLevel, 0, kMaxBoosterLevel);
  c.rating = std::clamp(c.rating, 0, std::max(0, vars.GetMaxTrophies()));
  c.boosterCount = std::clamp(c.boosterCount, 0, std::max(0, vars.GetBoosterCardCountMax()));
  return c;
}

float SpawnX(bool ally, int j, float backBlockerX, float frontBlockerX) {
  // With the back blocker at 0 the ally with j = 0 stands at 7; with the front blocker at 100 the
  // enemy with j = 1 stands at 87.
  return ally ? backBlockerX + 7 + 3.0f * static_cast<float>(j) : frontBlockerX - 10 - 3.0f * static_cast<float>(j);
}

int SpawnLevel(const Challenge& r) {
  if (r.tankLevel >= 1) return r.tankLevel;
  // Part levels 2, 4 and 1 without a tank level give 4.
  return std::max({1, r.gunLevel, r.armorLevel, r.engineLevel});
}

int ShownRating(const Challenge& r) { return r.actualRating != 0 ? r.actualRating : r.rating; }

std::string CardName(const std::string& name, bool oneAgainstOne) {
  // Counted in code points, so a multi-byte character is not cut in half.
  if (!oneAgainstOne || engine::Utf8::CodePointCount(name) <= kLongestWholeName) return name;
  return engine::Utf8::Truncate(name, kShortenedName) + "...";
}

MatchResult Result(bool surrendered, int alliesAlive, int enemiesAlive) {
  // Surrender is tested first and so outweighs the counts. Both sides alive, or both down, falls
  // through to the tie.
  if (surrendered) return MatchResult::Loss;
  if (enemiesAlive <= 0 && alliesAlive > 0) return MatchResult::Win;
  if (alliesAlive <= 0 && enemiesAlive > 0) return MatchResult::Loss;
  return MatchResult::Tie;
}

ResultReports ReportsOf(bool surrendered, int alliesAlive, int enemiesAlive) {
  ResultReports r;
  r.success = enemiesAlive <= 0 && alliesAlive > 0;
  r.failure = Result(surrendered, alliesAlive, enemiesAlive) == MatchResult::Loss;
  return r;
}

std::optional<int> RatingReached(int before, int after) {
  // Needs a crossing: 104 to 112 returns nothing.
  if (before <= 99 && after >= 100) return 100;
  if (before <= 999 && after >= 1000) return 1000;
  return std::nullopt;
}

EventTally TallyEvent(int wins, int losses, int streak, MatchResult result) {
  EventTally t;
  t.wins = wins + (result == MatchResult::Win ? 1 : 0);
  t.losses = losses + (result == MatchResult::Loss ? 1 : 0);
  // A tie breaks the shown streak as a loss does.
  t.streak = result == MatchResult::Win ? streak + 1 : 0;
  t.winCountReached = std::find(std::begin(kWinMarks), std::end(kWinMarks), t.wins) != std::end(kWinMarks);
  t.runEnded = t.wins == kRunWins || t.losses == kRunLosses;
  return t;
}

// 2.5 shows 2 and 3.5 shows 4 in the default rounding mode.
int ClockSeconds(float remaining) { return static_cast<int>(std::nearbyint(remaining)); }

}  // namespace arena
