/*
 * Answers questions about the tuning catalogue: record lookups, level and price tables, rank
 * bands, battle curves and random picks. The queries leave the catalogue unchanged; the selected
 * level and a tank's upgrade level come in through two static callbacks, and the random picks
 * advance the shared gameplay random stream. Depending on the method, a failed lookup shows as a
 * null pointer, -1, 0 or an empty record, so callers must check for it. Returned record pointers
 * lead into the catalogue's own vectors and hold only while those stay unchanged.
 */
#include "core/catalogue/variables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/noise.h"
#include "engine/core/random.h"

using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;

std::function<int(const Tank&)> Tank::profileUpgradeLevel;
std::function<int()> Variables::selectedLevelSource;

namespace {

template <typename T>
bool InRange(const std::vector<T>& v, int index) {
  return index >= 0 && index < static_cast<int>(v.size());
}

// Adds in 64 bits and clamps to the int range, so large tables saturate instead of overflowing. A
// count beyond the table sums the whole table.
int Sum(const std::vector<int>& v, size_t count) {
  long long s = 0;
  for (size_t i = 0; i < count && i < v.size(); ++i) s += v[i];
  return static_cast<int>(std::clamp<long long>(s, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- Records ----

TankProgression::Stats TankProgression::GetStep(int level, int maxLevel) const {
  // The casts avoid integer division: level 7 of 14 gives 0.5, halfway between the two steps. A
  // maxLevel of 0 counts as fully upgraded and avoids dividing by zero.
  float t = maxLevel != 0 ? static_cast<float>(level) / static_cast<float>(maxLevel) : 1.0f;
  return {Lerp(minStep.damage, maxStep.damage, t),
          Lerp(minStep.reloadTime, maxStep.reloadTime, t),
          Lerp(minStep.health, maxStep.health, t),
          Lerp(minStep.acceleration, maxStep.acceleration, t),
          Lerp(minStep.maxSpeed, maxStep.maxSpeed, t),
          Lerp(minStep.brake, maxStep.brake, t),
          Lerp(minStep.dps, maxStep.dps, t)};
}

TankProgression::Stats Tank::GetMaxProgression() const {
  int level = profileUpgradeLevel ? profileUpgradeLevel(*this) : 0;
  return progression.GetStep(level, 14);
}

float Booster::GetValue() const { return Lerp(minValue, maxValue, static_cast<float>(Level) / 14.0f); }

// ---- Current level ----

const Variables::Level& Variables::CurrentLevel() const {
  // The function returns a reference, so an empty catalogue needs a level that outlives the call.
  static const Level none;
  // Without a source the first level is selected. An index outside the list is logged and also
  // falls back to the first level.
  int index = selectedLevelSource ? selectedLevelSource() : 0;
  if (InRange(levels, index)) return levels[index];
  if (levels.empty()) return none;
  engine::Log::Error(engine::Str("Variables: selected level ", index, " is not one of the ", levels.size(),
                                 " levels; using level 0"));
  return levels[0];
}

// ---- Lookups ----

const Variables::GroundGenerationSettings& Variables::GetGroundGenerationSettings(GameMode mode) const {
  bool arena = mode == GameMode::Arena || mode == GameMode::Arena2v2 || mode == GameMode::Event;
  return arena ? arenaGenerationSettings : adventureGenerationSettings;
}

// The first match wins, so a duplicate id later in the list is never found.
int Variables::GetTankIndex(const std::string& id) const {
  for (size_t i = 0; i < tanks.size(); ++i)
    if (tanks[i].id == id) return static_cast<int>(i);
  return -1;
}

// The reverse of tankOrder, which maps garage positions to indexes in tanks. With tankOrder {2, 0,
// 1}, tank index 0 is at garage position 1.
int Variables::GetTankGarageIndex(int tanksIndex) const {
  for (size_t i = 0; i < tankOrder.size(); ++i)
    if (tankOrder[i] == tanksIndex) return static_cast<int>(i);
  return -1;
}

const Tank* Variables::GetTank(const std::string& id) const {
  int i = GetTankIndex(id);
  return i >= 0 ? &tanks[i] : nullptr;
}

const Tank* Variables::GetTank(PlayerTankType type) const {
  for (const Tank& t : tanks)
    if (t.type == type) return &t;
  return nullptr;
}

// Takes a garage position, not an index in tanks. Both the position and the index stored there are
// checked, so a bad tankOrder entry gives nullptr.
const Tank* Variables::GetTank(int garagePosition) const {
  if (!InRange(tankOrder, garagePosition)) return nullptr;
  int index = tankOrder[garagePosition];
  return InRange(tanks, index) ? &tanks[index] : nullptr;
}

bool Variables::IsValidTankId(const std::string& id) const { return GetTankIndex(id) >= 0; }

const TankRarityProgression* Variables::GetTankLevelUpRequirements(Rarity rarity) const {
  for (const auto& p : tankRarityProgression)
    if (p.rarity == rarity) return &p;
  return nullptr;
}

// Returns a copy, so the caller can fill in a player's values without touching the catalogue. An
// unknown type gives a default booster of type None.
Booster Variables::GetBooster(BoosterGameplayType type) const {
  for (const Booster& b : boosters)
    if (b.type == type) return b;
  return Booster{};
}

const Variables::ChestGenerationSettings* Variables::GetChestSettings(Rarity rarity) const {
  for (const auto& s : chestRewards)
    if (s.rarity == rarity) return &s;
  return nullptr;
}

const Variables::ChestStruct* Variables::GetChest(Rarity rarity) const {
  // Chests are found by the numeric value of the rarity, not by a search as in GetChestSettings,
  // so the order of the list must follow the Rarity enum.
  int i = static_cast<int>(rarity);
  return InRange(chests, i) ? &chests[i] : nullptr;
}

int Variables::GetChestPointsNeeded(ChestProgressionType type) const {
  for (const auto& c : chestProgression)
    if (c.type == type) return c.pointsToOpen;
  return -1;
}

// The rarity matters only for chests. A Lite chest has no sprite here and gives an empty name, as
// do reward types not listed.
std::string Variables::GetRewardSprite(RewardType type, Rarity rarity) const {
  switch (type) {
    case RewardType::Chest:
      switch (rarity) {
        case Rarity::Common: return chestSpriteCommon;
        case Rarity::Rare: return chestSpriteRare;
        case Rarity::Epic: return chestSpriteEpic;
        default: return {};
      }
    case RewardType::Gem: return gemSpriteSmall;
    case RewardType::Coin: return coinSpriteSmall;
    default: return {};
  }
}

// ---- Tank level tables ----
// A tank whose rarity has no table answers as an empty table (the loader rejects such a
// catalogue, so this only guards hand-made ones).

int Variables::GetMaxTankUpgradeLevel(const Tank& tank) const {
  // Levels count from 0, so a table of 15 entries has top level 14. Both a missing and an empty
  // table give -1.
  const auto* p = GetTankLevelUpRequirements(tank.rarity);
  return p ? static_cast<int>(p->levelUpCostCards.size()) - 1 : -1;
}

int Variables::GetMaxTankUpgradeLevel(const std::string& tankId) const {
  const Tank* t = GetTank(tankId);
  return t ? GetMaxTankUpgradeLevel(*t) : -1;
}

int Variables::GetTankLevelUpCoins(Rarity rarity, int level) const {
  const auto* p = GetTankLevelUpRequirements(rarity);
  // The level must pass both the global level range and the length of this rarity's own table;
  // otherwise -1 says there is no price.
  if (!p || !tankLevelMinMax.ContainsExclusive(level) || !InRange(p->levelUpCostCoins, level)) return -1;
  return p->levelUpCostCoins[level];
}

int Variables::GetTankLevelUpCards(Rarity rarity, int level) const {
  const auto* p = GetTankLevelUpRequirements(rarity);
  if (!p || !tankLevelMinMax.ContainsExclusive(level) || !InRange(p->levelUpCostCards, level)) return -1;
  return p->levelUpCostCards[level];
}

// Sums entries 0 up to and including level: with costs {1, 2, 4}, level 1 gives 3. Levels at or
// above the range's max are lowered to max - 1 first, and negative ones give 0.
int Variables::GetTankLevelUpCardsCumulative(Rarity rarity, int level) const {
  const auto* p = GetTankLevelUpRequirements(rarity);
  if (!p) return 0;
  if (level >= tankLevelMinMax.max) level = tankLevelMinMax.max - 1;
  if (level < 0) return 0;
  return Sum(p->levelUpCostCards, static_cast<size_t>(level) + 1);
}

int Variables::GetMaxTankCardCount(const Tank& tank) const { return GetMaxTankCardCount(tank.rarity); }

int Variables::GetMaxTankCardCount(Rarity rarity) const {
  const auto* p = GetTankLevelUpRequirements(rarity);
  return p ? Sum(p->levelUpCostCards, p->levelUpCostCards.size()) : 0;
}

namespace {
// The first i whose running sum of entries 0..i exceeds cards; a count that covers the
// whole table reaches the level after its last entry, the table's length.
int PossibleLevelFromIncrements(const std::vector<int>& increments, int cards) {
  // With increments {1, 2, 4} and 3 cards, the sums 1 and 3 do not exceed 3 but 7 does, so the
  // result is 2. With 7 cards no sum exceeds the count and the result is 3.
  long long sum = 0;
  for (size_t i = 0; i < increments.size(); ++i) {
    sum += increments[i];
    if (sum > cards) return static_cast<int>(i);
  }
  return static_cast<int>(increments.size());
}
}  // namespace

int Variables::GetTankPossibleLevel(const Tank& tank, int cards) const {
  const auto* p = GetTankLevelUpRequirements(tank.rarity);
  return p ? PossibleLevelFromIncrements(p->levelUpCostCards, cards) : 0;
}

int Variables::GetTankGemValue(const Tank& tank) const {
  const auto* p = GetTankLevelUpRequirements(tank.rarity);
  if (!p) return 0;
  // Rounds once, after all factors are multiplied, so fractional card values still count.
  return engine::Mathf::RoundToInt(p->cardGemValue * dollarGemValue * premiumOfferMultiplier);
}

// Takes the maximum of each stat separately, so the values may come from different tanks and
// describe no single one. minStep stays at zero.
TankProgression Variables::GetMaxProgression() const {
  TankProgression out;
  auto& m = out.maxStep;
  for (const Tank& t : tanks) {
    const auto& s = t.progression.maxStep;
    m.damage = std::max(m.damage, s.damage);
    m.reloadTime = std::max(m.reloadTime, s.reloadTime);
    m.health = std::max(m.health, s.health);
    m.acceleration = std::max(m.acceleration, s.acceleration);
    m.maxSpeed = std::max(m.maxSpeed, s.maxSpeed);
    m.dps = std::max(m.dps, s.dps);
  }
  return out;
}

// ---- Booster tables ----

int Variables::GetBoosterCardCountNextLevel(int currentLevel) const {
  if (currentLevel == INT_MAX) return -1;  // a stored level from outside must not overflow
  int i = currentLevel + 1;
  return InRange(boosterCardsPerLevelUp, i) ? boosterCardsPerLevelUp[i] : -1;
}

bool Variables::CanUpgradeBooster(const Booster& booster) const {
  return booster.Count >= GetBoosterCardCountNextLevel(booster.Level);
}

int Variables::GetBoosterCardCountMax() const {
  // The entries are thresholds, so the last one is already the total and nothing is summed.
  return boosterCardsPerLevelUp.empty() ? 0 : boosterCardsPerLevelUp.back();
}

int Variables::GetBoosterLevelUpPriceForNextLevel(int currentLevel) const {
  if (currentLevel == INT_MAX) return -1;
  int i = currentLevel + 1;
  return InRange(boosterLevelUpCosts, i) ? boosterLevelUpCosts[i] : -1;
}

// The booster table holds card thresholds, not increments: a booster at level L levels
// up once it holds entry L+1 (see GetBoosterCardCountNextLevel). So the level a card
// count allows is the last level whose threshold the count reaches; -1 when even entry
// 0 is out of reach, the top level when the count reaches the last entry. Summing the
// thresholds like the tank's increments would give levels the cards cannot pay for.
int Variables::GetBoosterPossibleLevel(const std::string& /*boosterId*/, int cards) const {
  int level = -1;
  // Stops at the first threshold out of reach, so the table must ascend. With {1, 4, 10} and 5
  // cards the loop passes 1 and 4 and gives level 1.
  for (size_t i = 0; i < boosterCardsPerLevelUp.size() && boosterCardsPerLevelUp[i] <= cards; ++i)
    level = static_cast<int>(i);
  return level;
}

// The integer Range leaves out its upper bound, so this gives 1 to 3.
int Variables::GetBoosterRewardTypeCount() const { return engine::Random::Gameplay().Range(1, 4); }

int Variables::GetBoosterCardRewardCount() const {
  // The + 1 makes maxCardsInReward itself possible: a setting of 5 draws 1 to 5. The inner max
  // keeps the range from being empty when the setting is 0 or negative.
  return engine::Random::Gameplay().Range(1, std::max(1, maxCardsInReward) + 1);
}

// ---- Ranks, trophies, streaks and achievements ----

std::vector<Rank> Variables::GetRanksUntil(int xp) const {
  std::vector<Rank> out;
  for (const Rank& r : ranks) {
    // Stopping here relies on the ranks being sorted by rising xp.
    if (r.xp > xp) break;
    out.push_back(r);
  }
  return out;
}

// Collects the ranks already held, those reached by xpAdd, and the first one still out of reach.
// With thresholds 0, 100, 250 and 500, xp 80 and xpAdd 50, it returns the first three and sets
// DidLevelUp because 100 lies between 80 and 130.
Ranks Variables::GetRanks(int xp, int xpAdd) const {
  Ranks out;
  // Added in 64 bits, since the sum of two ints could overflow.
  long long total = static_cast<long long>(xp) + xpAdd;
  for (const Rank& r : ranks) {
    if (r.xp <= xp) {
      out.ranks.push_back(r);
    } else if (r.xp <= total) {
      out.ranks.push_back(r);
      out.DidLevelUp = true;
    } else {
      out.ranks.push_back(r);
      break;
    }
  }
  return out;
}

// Finds the highest band whose maxTrophies lies below the rating; the player's own band is the
// next one. With limits {100, 200, 300}, rating 150 gives 0, and rating 100 gives -1 because a
// limit belongs to its own band. The search starts at the second to last entry, so i + 1 is always
// a valid index and ratings above every limit stay in the last band.
int Variables::RankBandBelow(int rating) const {
  for (int i = static_cast<int>(rankStats.size()) - 2; i >= 0; --i)
    if (rankStats[i].maxTrophies < rating) return i;
  return -1;
}

RankStats Variables::GetRankStats(int currentRating) const {
  if (rankStats.empty()) return {};
  int i = RankBandBelow(currentRating);
  return i < 0 ? rankStats[0] : rankStats[i + 1];
}

RankStats Variables::GetPrevRankStats(int currentRating) const {
  int i = RankBandBelow(currentRating);
  // The band below is the previous band itself; a player in the first band gets an empty record.
  return i < 0 ? RankStats{} : rankStats[i];
}

RankStats Variables::GetNextRankStats(int currentRating) const {
  int i = RankBandBelow(currentRating);
  // The player's band is i + 1, so the next is i + 2. With limits {100, 200, 300}, rating 150
  // gives entry 2. In the last band the index leaves the table and the result is an empty record.
  int next = i < 0 ? 1 : i + 2;
  return InRange(rankStats, next) ? rankStats[next] : RankStats{};
}

int Variables::GetMaxTrophies() const { return rankStats.empty() ? 0 : rankStats.back().maxTrophies; }

int Variables::GetWinStreakBonus(int wins) const {
  if (winStreakBonuses.empty()) return 0;
  int last = static_cast<int>(winStreakBonuses.size()) - 1;
  // The first win uses entry 0, and a streak longer than the table keeps the last bonus.
  return winStreakBonuses[std::clamp(wins - 1, 0, last)];
}

std::vector<ScoreAchievement> Variables::GetScoreAchievements(int score) const {
  std::vector<ScoreAchievement> out;
  for (const auto& a : scoreAchievements)
    if (a.score < score) out.push_back(a);
  return out;
}

// Returns each matching achievement up to this streak, not just newly reached ones, so a growing
// streak returns the earlier ones again.
std::vector<WinStreakAchievement> Variables::GetWinStreakAchievements(GameMode mode, int streak) const {
  std::vector<WinStreakAchievement> out;
  for (const auto& a : winStreakAchievements)
    if (a.mode == mode && a.streak <= streak) out.push_back(a);
  return out;
}

// ---- Battle queries ----

float Variables::GetDamageAdjustedWithPosition(float startX, float endX, float damage) const {
  // Damage is unchanged up to damageScaleDownDistance, then scaled by a factor that moves from
  // start to end. With distances 10 and 30 and factors 1 and 0.5, a shot over 20 units has t = 0.5
  // and deals 75% damage. Equal distances would divide by zero, so they use the end factor.
  float d = std::fabs(endX - startX);
  if (d <= damageScaleDownDistance) return damage;
  float span = maxDamageDistance - damageScaleDownDistance;
  float t = span != 0 ? Clamp01((d - damageScaleDownDistance) / span) : 1.0f;
  return damage * Lerp(damageScaleDownStart, damageScaleDownEnd, t);
}

// Returns a position, not a distance: the previous position plus a random gap. If the curves turn
// the level's distances into 5 and 10, the gap lies between 5 and 15. A cap of 0 reads the curves
// at their start.
float Variables::GetRandomEnemySpawnOffset(float previousSpawnPosition) const {
  const Level& level = CurrentLevel();
  float u = level.spawnDistanceCurveCap != 0 ? previousSpawnPosition / level.spawnDistanceCurveCap : 0.0f;
  float nearDistance = Lerp(0, level.minSpawnDistance, level.minSpawnDistanceCurve.Evaluate(u));
  float extra = Lerp(0, level.maxSpawnDistance, level.maxSpawnDistanceCurve.Evaluate(u));
  return previousSpawnPosition + engine::Random::Gameplay().Range(nearDistance, nearDistance + extra);
}

int Variables::GetRandomGroupSize(float spawnPosition, int max) const {
  const Level& level = CurrentLevel();
  float cap = level.extraTankProbabilityDistanceCap;
  float chance = level.extraTankProbabilityCurve.Evaluate(cap != 0 ? spawnPosition / cap : 0.0f);
  // A group starts with one tank, and each of maxGroupSize draws may add another. The caller's max
  // is applied last, so a max below 1 also lowers the guaranteed tank.
  int size = 1;
  for (int i = 0; i < level.maxGroupSize; ++i)
    if (engine::Random::Gameplay().Value() < chance) ++size;
  return std::min(max, size);
}

const Variables::EnemyTank* Variables::GetRandomBoss(int lastBoss, int& typeIndex) const {
  const std::vector<int>& list = CurrentLevel().bosses;
  typeIndex = -1;
  if (list.empty()) return nullptr;
  // Draws again while the last boss comes up, but at most as often as the list is long. That ends
  // the loop for a list with a single boss, and means a repeat remains possible.
  int draws = 0;
  do {
    typeIndex = list[engine::Random::Gameplay().Range(0, static_cast<int>(list.size()))];
    ++draws;
  } while (typeIndex == lastBoss && draws < static_cast<int>(list.size()));
  return InRange(enemies, typeIndex) ? &enemies[typeIndex] : nullptr;
}

const Variables::EnemyTank* Variables::GetRandomEnemy(int tanksSpawned, const std::vector<int>& spawned,
                                                      int& typeIndex) const {
  typeIndex = 0;
  const EnemyTank* fallback = enemies.empty() ? nullptr : &enemies[0];
  const std::vector<SpawnRegion>& regions = CurrentLevel().spawnRegions;
  if (regions.empty()) return fallback;
  // Moves to the last region whose afterTanks has been reached, which needs the regions sorted by
  // it. With starts 0, 5 and 12 and 7 tanks spawned, the second region applies.
  size_t r = 0;
  while (r + 1 < regions.size() && tanksSpawned >= regions[r + 1].afterTanks) ++r;
  const auto& pairs = regions[r].enemyProbabilities;
  float sum = 0;
  for (const auto& p : pairs) sum += p.probability;
  if (sum <= 0) return fallback;
  float v = engine::Random::Gameplay().Value();
  for (const auto& pair : pairs) {
    // Dividing by the sum lets the weights add up to any positive total. Weights 1 and 3 become
    // 0.25 and 0.75; a draw of 0.6 passes the first, leaving 0.35, and lands in the second.
    float share = pair.probability / sum;
    if (v <= share) {
      if (!InRange(enemies, pair.enemyIndex)) continue;
      const EnemyTank& e = enemies[pair.enemyIndex];
      int count = InRange(spawned, pair.enemyIndex) ? spawned[pair.enemyIndex] : 0;
      // A spawnLimit below 1 means no limit. If the drawn enemy has reached its limit, v is kept
      // as it is and the next pair whose share is at least v is tried.
      if (e.spawnLimit < 1 || count < e.spawnLimit) {
        typeIndex = pair.enemyIndex;
        return &e;
      }
    } else {
      v -= share;
    }
  }
  // No pair was usable, so the first enemy is returned whatever its own limit, matching the
  // typeIndex of 0 set at the start. It is nullptr when there are no enemies, so the index alone
  // proves nothing.
  return fallback;
}

float Variables::EvaluateDeathForceFactor(float hp) const {
  float cap = tankDeathForceHpFactorHpCap;
  // The sign of hp is dropped: with a cap of 100, both -50 and 50 read the curve at 0.5. A cap of
  // 0 reads it at 0.
  return tankDeathForceHpFactorCurve.Evaluate(cap != 0 ? std::fabs(hp) / cap : 0.0f);
}

float Variables::GetPerlinNoise(float x, float y) const { return engine::PerlinNoise(x, y); }

// ---- Random picks ----

const Tank* Variables::GetRandomTank() const {
  if (tanks.empty()) return nullptr;
  return &tanks[engine::Random::Gameplay().Range(0, static_cast<int>(tanks.size()))];
}

// Gathers the matching tanks first, so a single draw is enough and a rarity without tanks gives
// nullptr.
const Tank* Variables::GetRandomTank(Rarity rarity) const {
  std::vector<const Tank*> pool;
  for (const Tank& t : tanks)
    if (t.rarity == rarity) pool.push_back(&t);
  if (pool.empty()) return nullptr;
  return pool[engine::Random::Gameplay().Range(0, static_cast<int>(pool.size()))];
}
