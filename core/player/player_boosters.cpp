// The boosters of each tank: level, cards, the new-cards marker and the selected one.
// A booster's id is the tank's name in lower case followed by the type's name
// ("cobraAirstrike"); its profile keys are that id with "Level", "Count" and "Seen".
#include <algorithm>

#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/player/profile_keys.h"
#include "core/player/profile_math.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "core/player/profile_events.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return !part.empty() && text.find(part) != std::string::npos;
}

// The type a booster id names. A catalogue booster matches by its catalogue id or by
// its type's name: the ids of the tank boosters carry the type's name as written in the
// enumeration, which the catalogue's own ids need not spell the same way. The last
// match in catalogue order wins.
BoosterGameplayType BoosterTypeFromId(const std::string& id) {
  BoosterGameplayType type = BoosterGameplayType::None;
  for (const Booster& b : Variables::instance().boosters)
    if (Contains(id, b.id) || Contains(id, std::string(EnumName(b.type)))) type = b.type;
  return type;
}

// The tank a booster id names; the last match wins, the first tank type when none does.
PlayerTankType TankTypeFromId(const std::string& id) {
  PlayerTankType kind = PlayerTankType::Cobra;
  for (const Tank& t : Variables::instance().tanks)
    if (Contains(id, ProfileKeys::Of(t).nameLower)) kind = t.type;
  return kind;
}

int BoosterCardCap() { return std::max(0, Variables::instance().GetBoosterCardCountMax()); }

}  // namespace

std::string PlayerDataManager::GetBoosterId(const Tank& tank, BoosterGameplayType type) {
  if (const auto* keys = ProfileKeys::Of(tank).Booster(type)) return keys->id;
  return ProfileKeys::Of(tank).nameLower + std::string(EnumName(type));
}

void PlayerDataManager::FillPlayerValues(Booster& b, int level, int count) {
  const Variables& v = Variables::instance();
  b.Level = level;
  b.Count = count;
  // Levels from a server record may be anything: every level outside the table looks up
  // as "none", so the lookups get one that cannot overflow on the way.
  int l = std::clamp(level, -2, static_cast<int>(v.boosterCardsPerLevelUp.size()));
  b.NextLevelCount = v.GetBoosterCardCountNextLevel(l);
  b.ThisLevelCount = v.GetBoosterCardCountNextLevel(l - 1);
  b.MaxLevel = b.NextLevelCount == -1;
  b.MaxCount = v.GetBoosterCardCountMax();
}

Booster PlayerDataManager::GetBooster(const Tank& tank, BoosterGameplayType type) {
  Booster b = Variables::instance().GetBooster(type);
  b.tankName = tank.name;
  b.id = GetBoosterId(tank, type);
  FillPlayerValues(b, GetBoosterLevel(tank, type), GetBoosterCardCount(tank, type));
  return b;
}

Booster PlayerDataManager::GetBoosterFromId(const std::string& id) {
  BoosterGameplayType type = BoosterTypeFromId(id);
  const Tank* tank = Variables::instance().GetTank(TankTypeFromId(id));
  if (!tank) {
    // A catalogue without the tank: the booster of no tank, with no player values.
    static const Tank none;
    return GetBooster(none, type);
  }
  return GetBooster(*tank, type);
}

std::vector<Booster> PlayerDataManager::GetTankBoosters(const Tank& tank) {
  std::vector<Booster> out;
  for (const Booster& b : Variables::instance().boosters) out.push_back(GetBooster(tank, b.type));
  return out;
}

std::vector<Booster> PlayerDataManager::GetBoostersForOwnedTanks() {
  std::vector<Booster> out;
  for (const Tank& tank : Variables::instance().tanks) {
    if (GetTankCardCount(tank) <= 0) continue;
    for (const Booster& b : Variables::instance().boosters) {
      Booster view = GetBooster(tank, b.type);
      if (!view.HasMaxCount()) out.push_back(std::move(view));
    }
  }
  return out;
}

int PlayerDataManager::GetBoosterLevel(const std::string& id) { return TankPrefs::GetInt(id + "Level", 0); }
int PlayerDataManager::GetBoosterLevel(const Tank& tank, BoosterGameplayType type) {
  if (const auto* keys = ProfileKeys::Of(tank).Booster(type)) return keys->level.GetInt(0);
  return GetBoosterLevel(GetBoosterId(tank, type));
}
int PlayerDataManager::GetBoosterCardCount(const std::string& id) { return TankPrefs::GetInt(id + "Count", 0); }
int PlayerDataManager::GetBoosterCardCount(const Tank& tank, BoosterGameplayType type) {
  if (const auto* keys = ProfileKeys::Of(tank).Booster(type)) return keys->count.GetInt(0);
  return GetBoosterCardCount(GetBoosterId(tank, type));
}

void PlayerDataManager::AddBoosterLevel(const std::string& id) {
  int top = std::max(0, static_cast<int>(Variables::instance().boosterCardsPerLevelUp.size()) - 1);
  TankPrefs::SetInt(id + "Level", std::min(profile_math::Add(GetBoosterLevel(id), 1), top));
}

bool PlayerDataManager::CanLevelUpBooster(const std::string& id) {
  const Variables& v = Variables::instance();
  int level = GetBoosterLevel(id);
  if (static_cast<int64_t>(level) + 1 >= static_cast<int64_t>(v.boosterLevelUpCosts.size())) return false;
  int need = v.GetBoosterCardCountNextLevel(level);
  return need >= 0 && GetBoosterCardCount(id) >= need;  // -1: no entry for that level
}

bool PlayerDataManager::CanLevelUpBooster(const Booster& b) {
  if (static_cast<int64_t>(b.Level) + 1 >= static_cast<int64_t>(Variables::instance().boosterLevelUpCosts.size()))
    return false;
  return b.NextLevelCount >= 0 && b.Count >= b.NextLevelCount;
}

bool PlayerDataManager::BuyBooster(const std::string& id) {
  const Variables& v = Variables::instance();
  if (!CanLevelUpBooster(id)) return false;
  int l = GetBoosterLevel(id);
  int price = v.GetBoosterLevelUpPriceForNextLevel(l);
  if (price < 0 || !TakeCoins(price)) return false;
  AddBoosterLevel(id);
  TankPrefs::Save();
  ProfileEvents::OnBoughtWithCoins.Invoke("booster", id, price);
  const auto& cards = v.boosterCardsPerLevelUp;
  int before = l >= 0 && l < static_cast<int>(cards.size()) ? cards[static_cast<size_t>(l)] : 0;
  ProfileEvents::OnBoosterUpgraded.Invoke(id, v.GetBoosterCardCountNextLevel(l) - before);
  return true;
}

void PlayerDataManager::AddBoosterCards(const std::string& id, int count) {
  const Booster named = GetBoosterFromId(id);
  if (named.type == BoosterGameplayType::None || named.id != id) {
    engine::Log::Warning(engine::Str("Cards for an unknown booster \"", id, "\" are ignored"));
    return;
  }
  int c = GetBoosterCardCount(id);
  if (c == 0) SetBoosterSeen(id, false);  // the booster shows as new
  // Clamped into [0, cap]: a negative count must not leave a negative card count.
  TankPrefs::SetInt(id + "Count", std::clamp(profile_math::Add(c, count), 0, BoosterCardCap()));
  ProfileEvents::OnBoosterCardsRewarded.Invoke(id, count);
}

bool PlayerDataManager::GetBoosterSeen(const std::string& id) { return TankPrefs::GetInt(id + "Seen", 1) == 1; }
void PlayerDataManager::SetBoosterSeen(const std::string& id, bool val) { TankPrefs::SetInt(id + "Seen", val ? 1 : 0); }

std::string PlayerDataManager::GetSelectedBoosterId(const Tank& tank) {
  return TankPrefs::GetString(tank.id + "selectedBooster", "");
}

Booster PlayerDataManager::GetSelectedBooster(const Tank& tank) { return GetBooster(GetSelectedBoosterId(tank)); }

bool PlayerDataManager::SetSelectedBooster(const Tank& tank, const std::string& id) {
  Booster b = GetBooster(id);
  Booster current = GetSelectedBooster(tank);
  if (IsTankLocked(tank) || b.Count == 0) return false;
  if (current.type != BoosterGameplayType::None && current.id == id) return false;  // already selected
  TankPrefs::SetString(tank.id + "selectedBooster", id);
  return true;
}

Booster PlayerDataManager::SetUpBooster(const std::string& id, int level, int count) {
  Booster b = Variables::instance().GetBooster(BoosterTypeFromId(id));
  FillPlayerValues(b, level, count);
  return b;
}
