// The day's offers: up to four tank-card deals, a gem offer of a tank the player has no
// card of and coin offers for owned tanks that are not full, renewed at local midnight.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "core/catalogue/variables.h"
#include "core/helpers/extensions.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {

constexpr size_t kOfferCapacity = 4;

// A float price or count as a whole number, kept inside 32 bits.
int CeilToInt(float v) {
  float c = std::ceil(v);
  if (!(c > static_cast<float>(INT_MIN))) return INT_MIN;
  if (c >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(c);
}

struct OfferPools {
  TanksByRarity newTanks = PlayerDataManager::GetTanksWithNoCards();
  TanksByRarity ownedTanks = PlayerDataManager::GetTanksWithOwnedCards();

  // An offer of a random tank of pool[rarity], which leaves both pools so no tank is
  // offered twice; its card count is the multiplier's share of the next level's cards.
  ShopItem Pick(TanksByRarity& pool, Rarity rarity, float multiplier, CurrencyType currency) {
    const Tank* tank = Extensions::Random(pool[rarity]);
    int need = PlayerDataManager::GetCardsNeededForLevelUp(*tank, PlayerDataManager::GetTankPossibleLevel(*tank));
    newTanks.Remove(tank);
    ownedTanks.Remove(tank);
    return PlayerDataManager::GenerateDailyOffer(*tank, CeilToInt(static_cast<float>(need) * multiplier), currency);
  }
};

}  // namespace

void PlayerDataManager::SetDailyOfferTime() {
  TankPrefs::SetString("dailyOfferResetTime", Extensions::DateTimeToString(DateTime::Today().AddDays(1)));
}

void PlayerDataManager::ResetDailyOffers() {
  TankPrefs::SetString("dailyOfferResetTime", Extensions::DateTimeToString(DateTime::Today().AddDays(-1)));
}

std::vector<ShopItem> PlayerDataManager::GenerateDailyOffers() {
  const Variables& v = Variables::instance();
  OfferPools pools;
  bool firstDay = FirstOnline >= DateTime::Today();
  std::vector<ShopItem> list;

  // The premium rarity and the two tried after it.
  std::array<int, 3> candidates = {0, 0, 0};
  float roll = engine::Random::Gameplay().Value();
  float sum = 0;
  for (const auto& entry : v.premiumOfferProbabilities) {
    sum += entry.probability;
    if (roll < sum) {
      int r = static_cast<int>(entry.rarity);
      candidates = {r, (r + 1) % 3, (r + 2) % 3};
      break;
    }
  }
  for (int c : candidates) {
    Rarity r = static_cast<Rarity>(c);
    if (!pools.newTanks[r].empty()) {
      list.push_back(pools.Pick(pools.newTanks, r, 0.01f, CurrencyType::Gems));
      break;
    }
  }

  const Tank* first = v.GetTank(0);
  if (firstDay && first && GetTankCardCount(*first) <= 11 && list.size() < kOfferCapacity) {
    // The first day offers only the starting tank's cards beside the gem offer.
    list.push_back(GenerateDailyOffer(*first, engine::Random::Gameplay().Range(4, 7), CurrencyType::Coins));
  } else if (const auto* settings = v.GetChestSettings(Rarity::Common)) {
    while (list.size() < kOfferCapacity) {
      float a = engine::Random::Gameplay().Value();
      Rarity c = settings->GetTankRarity(engine::Random::Gameplay().Value());
      if (a < settings->newTankCardProbability && !pools.newTanks[c].empty()) {
        list.push_back(pools.Pick(pools.newTanks, c, 0.01f, CurrencyType::Gems));
        continue;
      }
      Rarity r = c;
      if (pools.ownedTanks[c].empty()) {
        const Rarity order[] = {Rarity::Common, Rarity::Rare, Rarity::Epic};
        auto it = std::find_if(std::begin(order), std::end(order), [&](Rarity q) { return !pools.ownedTanks[q].empty(); });
        if (it == std::end(order)) break;
        r = *it;
      }
      list.push_back(pools.Pick(pools.ownedTanks, r, v.dailyOfferStackSize.Random(), CurrencyType::Coins));
    }
  } else {
    engine::Log::Error("Daily offers: the catalogue has no Common chest pool to roll tank rarities from");
  }

  // Gem offers before coin offers, each group in the order drawn.
  std::stable_partition(list.begin(), list.end(),
                        [](const ShopItem& o) { return o.currency == CurrencyType::Gems; });
  for (size_t i = 0; i < list.size(); ++i) list[i].index = static_cast<int>(i);
  return list;
}

ShopItem PlayerDataManager::GenerateDailyOffer(const Tank& tank, int count, CurrencyType currency) {
  const Variables& v = Variables::instance();
  bool gems = currency == CurrencyType::Gems;
  int n = gems ? 1 : std::max(3, count);
  const TankRarityProgression* progression = v.GetTankLevelUpRequirements(tank.rarity);
  float g = progression ? progression->cardGemValue : 0.0f;
  float value = 0, discount = 0;
  if (gems) {
    discount = v.premiumDailyOfferDiscounts.empty() ? 0.0f : Extensions::Random(v.premiumDailyOfferDiscounts);
    value = v.dollarGemValue * v.premiumOfferMultiplier;
  } else {
    // The level range is checked to be above 0 when the catalogue loads.
    value = v.tankLevelMinMax.max > 0 ? v.gemCoinValue / static_cast<float>(v.tankLevelMinMax.max) : 0.0f;
    discount = v.dailyOfferDiscount.Random();
  }
  ShopItem item;
  item.type = gems ? ShopItemType::PremiumCard : ShopItemType::TankCard;
  item.currency = currency;
  item.id = tank.id;
  item.rarity = tank.rarity;
  item.price = std::max(1, CeilToInt((1.0f - discount) * ((g * value) * static_cast<float>(n))));
  item.discount = static_cast<int>(std::clamp(std::nearbyint(discount * 100.0f), -1e6f, 1e6f));  // halves to even
  item.count = n;
  item.bought = false;
  return item;
}

bool PlayerDataManager::BuyDailyOffer(int index) {
  std::vector<ShopItem> offers = GetActiveDailyOffers();
  if (index < 0 || static_cast<size_t>(index) >= offers.size() || offers[static_cast<size_t>(index)].bought) return false;
  DailyOfferBought(index);
  return true;
}

void PlayerDataManager::DailyOfferBought(int index) {
  std::vector<ShopItem> offers = GetActiveDailyOffers();
  if (index < 0 || static_cast<size_t>(index) >= offers.size()) return;
  offers[static_cast<size_t>(index)].bought = true;
  SetDailyOffers(offers);
}
