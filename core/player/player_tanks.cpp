// The tank collection: cards, upgrade levels and skins.
#include <algorithm>

#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/player/profile_keys.h"
#include "core/player/profile_math.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "core/player/profile_events.h"

namespace {

// Keeps each tank's cards, level and skins as separate TankPrefs entries whose keys begin with the
// tank's id. Card counts and levels are read through the cached keys of ProfileKeys but written
// with key texts built here, so the two spellings must stay the same. Cards decide whether a tank
// is locked and which upgrades are open; coins pay for an upgrade, and cards are never used up by
// it. Upgrades and skin purchases take the coins first and then save the coins and the gain
// together.
std::string SkinKey(const Tank& tank, int skin) { return tank.id + "_skin" + std::to_string(skin) + "_unlocked"; }

// Level-ups counted for the attribution event, up to 15 and no further.
constexpr int kLevelUpsCounted = 14;

}  // namespace

// ---- Tanks and cards ----

int PlayerDataManager::GetSelectedTank() { return TankPrefs::GetInt("selectedTank", 0); }
void PlayerDataManager::SetSelectedTank(int index) { TankPrefs::SetInt("selectedTank", index); }

int PlayerDataManager::GetTankCardCount(const Tank& tank) { return ProfileKeys::Of(tank).cards.GetInt(0); }
// The card count alone decides this; the separate "_unlocked" entry is not consulted.
bool PlayerDataManager::IsTankLocked(const Tank& tank) { return GetTankCardCount(tank) <= 0; }

void PlayerDataManager::SetTankCardCount(const Tank& tank, int count) {
  // The floor of 0 keeps the clamp's upper bound from falling below its lower one, for which
  // std::clamp is undefined.
  int max = std::max(0, Variables::instance().GetMaxTankCardCount(tank));
  TankPrefs::SetInt(tank.id + "Cards", std::clamp(count, 0, max));
}

// Entry point for rewards that name a tank by id. It always lets the daily offers follow the new
// count.
void PlayerDataManager::AddTankCards(const std::string& id, int count) {
  const Tank* tank = Variables::instance().GetTank(id);
  if (!tank) {
    engine::Log::Warning(engine::Str("Cards for an unknown tank \"", id, "\" are ignored"));
    return;
  }
  AddTankCards(*tank, count, true);
}

// Adds cards, unlocks the tank and its first skin with the first ones, and, if asked, brings the
// tank's daily offer into line.
void PlayerDataManager::AddTankCards(const Tank& tank, int count, bool updateDailies) {
  // A stored count below zero is a locked tank, as IsTankLocked reads it.
  int c = std::max(0, GetTankCardCount(tank));
  bool firstCards = c == 0;
  if (count > 0 && firstCards) {
    TankPrefs::SetInt(tank.id + "_unlocked", 1);
    UnlockSkin(tank, 0, false);  // a tank owns its first skin
  }
  // The total is kept unclamped for the test below: with 95 cards, a maximum of 100 and 10 added,
  // it is 105, 100 are stored, and the tank counts as full.
  int total = profile_math::Add(c, count);
  SetTankCardCount(tank, total);

  bool nowFull = total >= Variables::instance().GetMaxTankCardCount(tank);
  if (!updateDailies || !HasActiveDailyOffer() || !(firstCards || nowFull)) return;
  // A newly unlocked tank's offer counts as bought; a full tank's offer goes away.
  std::vector<ShopItem> offers = GetActiveDailyOffers();
  auto it = std::find_if(offers.begin(), offers.end(), [&](const ShopItem& o) { return o.id == tank.id; });
  if (it != offers.end()) {
    // First cards win when both conditions hold, as when a single grant fills a locked tank: the
    // offer is then marked bought, not removed.
    if (firstCards) {
      it->bought = true;
    } else {
      offers.erase(it);
    }
  }
  // The list worked on is a copy of the offers, so without this call the change would be lost.
  SetDailyOffers(offers);
}

bool PlayerDataManager::HasAllTankCards(const Tank& tank) {
  return GetTankCardCount(tank) >= Variables::instance().GetMaxTankCardCount(tank);
}

bool PlayerDataManager::AllTanksUnlocked() {
  const auto& tanks = Variables::instance().tanks;
  // An empty catalogue answers true, as std::all_of does for an empty range.
  return std::all_of(tanks.begin(), tanks.end(), [](const Tank& t) { return GetTankCardCount(t) > 0; });
}

int PlayerDataManager::GetTankPossibleLevel(const Tank& tank) {
  return Variables::instance().GetTankPossibleLevel(tank, GetTankCardCount(tank));
}

// ---- Upgrade levels ----

int PlayerDataManager::GetTankUpgradeLevel(const Tank& tank) { return ProfileKeys::Of(tank).level.GetInt(0); }

// Saves at once, which also writes whatever the caller changed in TankPrefs before; BuyTankUpgrade
// counts on that.
void PlayerDataManager::SetTankUpgradeLevel(const Tank& tank, int level) {
  TankPrefs::SetInt(tank.id + "Level", level);
  TankPrefs::Save();
}

bool PlayerDataManager::IsTankFullyUpgraded(const Tank& tank) {
  return GetTankUpgradeLevel(tank) >= Variables::instance().tankLevelMinMax.max;
}

int PlayerDataManager::GetCoinsNeededForLevelUp(const Tank& tank) {
  return Variables::instance().GetTankLevelUpCoins(tank.rarity, GetTankUpgradeLevel(tank));
}

int PlayerDataManager::GetCardsNeededForLevelUp(const Tank& tank) {
  return GetCardsNeededForLevelUp(tank, GetTankUpgradeLevel(tank));
}

int PlayerDataManager::GetCardsNeededForLevelUp(const Tank& tank, int level) {
  return Variables::instance().GetTankLevelUpCards(tank.rarity, level);
}

// Upgrades leave the cards in place, so the upgrade checks compare the whole card count with this
// running sum and not with the figure for a single level.
int PlayerDataManager::GetCardsNeededForLevelUpCumulative(const Tank& tank) {
  return Variables::instance().GetTankLevelUpCardsCumulative(tank.rarity, GetTankUpgradeLevel(tank));
}

bool PlayerDataManager::CanLevelUpTank(const Tank& tank) {
  // A full tank has no next level; its price lookup answers -1, which any balance covers.
  if (IsTankFullyUpgraded(tank)) return false;
  int coins = GetCoinsNeededForLevelUp(tank);
  // The test for coins >= 0 is needed on its own, because a price of -1 would pass the balance
  // comparison.
  return coins >= 0 && GetCoins() >= coins && GetTankCardCount(tank) >= GetCardsNeededForLevelUpCumulative(tank);
}

bool PlayerDataManager::BuyTankUpgrade(const Tank& tank) {
  if (IsTankFullyUpgraded(tank)) return false;
  int cards = GetCardsNeededForLevelUpCumulative(tank);
  int coins = GetCoinsNeededForLevelUp(tank);
  // -1: the stored level lies outside the level table, so there is no price to pay.
  if (coins < 0) return false;
  if (GetCoins() < coins || GetTankCardCount(tank) < cards) return false;
  // The level is raised only after the take has succeeded, so a refused payment changes nothing.
  if (!TakeCoins(coins)) return false;
  int l = GetTankUpgradeLevel(tank);
  SetTankUpgradeLevel(tank, l + 1);  // saves the coins with it
  ProfileEvents::OnTankLeveledUp.Invoke(tank, l + 1);
  CountLevelUp();
  return true;
}

// Same card requirement and same notifications as BuyTankUpgrade, with no coins read or taken.
bool PlayerDataManager::FreeTankUpgrade(const Tank& tank) {
  if (IsTankFullyUpgraded(tank)) return false;
  if (GetTankCardCount(tank) < GetCardsNeededForLevelUpCumulative(tank)) return false;
  int l = GetTankUpgradeLevel(tank);
  SetTankUpgradeLevel(tank, l + 1);
  ProfileEvents::OnTankLeveledUp.Invoke(tank, l + 1);
  CountLevelUp();
  return true;
}

void PlayerDataManager::CountLevelUp() {
  int n = TankPrefs::GetInt("levelUpCount", 0);
  // The count stops at 15. The call that finds 14 stores 15 and raises the milestone with the
  // value 15; later calls find 15 and return here, so it is raised once.
  if (n > kLevelUpsCounted) return;
  TankPrefs::SetInt("levelUpCount", n + 1);
  if (n + 1 > kLevelUpsCounted)
    ProfileEvents::OnMilestone.Invoke(ProfileEvents::Milestone::TankUpgraded, kLevelUpsCounted + 1);
}

// ---- Skins ----

int PlayerDataManager::GetSelectedSkin(const Tank& tank) { return TankPrefs::GetInt(tank.id + "_selectedSkin", 0); }
void PlayerDataManager::SetSelectedSkin(const Tank& tank, int skin) { TankPrefs::SetInt(tank.id + "_selectedSkin", skin); }

// A missing entry reads as 0 and therefore as locked.
bool PlayerDataManager::SkinLocked(const Tank& tank, int skin) { return TankPrefs::GetInt(SkinKey(tank, skin), 0) == 0; }

// Callers that unlock several things pass false and save once themselves, as the start-up routine
// does.
void PlayerDataManager::UnlockSkin(const Tank& tank, int skin, bool save) {
  TankPrefs::SetInt(SkinKey(tank, skin), 1);
  if (save) TankPrefs::Save();
}

bool PlayerDataManager::BuySkin(const Tank& tank, int skinIndex) {
  // The range is checked while the index is still signed; a negative one would turn into a huge
  // size_t below.
  if (skinIndex < 0 || skinIndex >= static_cast<int>(tank.tankSkins.size())) {
    engine::Log::Warning(engine::Str(tank.id, " has no skin ", skinIndex, " to buy"));
    return false;
  }
  const TankSkin& skin = tank.tankSkins[static_cast<size_t>(skinIndex)];
  if (!TakeCoins(skin.price)) return false;
  ProfileEvents::OnBoughtWithCoins.Invoke("skin", skin.name, skin.price);
  // Saving here also stores the coins taken above, since TakeCoins does not save.
  UnlockSkin(tank, skinIndex, true);
  return true;
}
