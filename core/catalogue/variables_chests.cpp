// Rolling the contents of a chest: tank cards drawn by rarity against the player's
// collection (tanks without cards preferred for the new-tank slots, full tanks never
// drawn), booster cards from the boosters of owned tanks, coins, maybe gems, and the
// luck bonus that raises the new-tank chance after a run of chests without a new card.
// The roll reads the profile and writes nothing; its tank and booster lists are copies.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/catalogue/variables.h"
#include "core/helpers/extensions.h"
#include "core/player/player_data_manager.h"
#include "core/player/profile_keys.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {

int SaturatedSum(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

size_t RarityIndex(Rarity r) { return static_cast<size_t>(r); }
bool IsRarity(Rarity r) { return static_cast<int>(r) >= 0 && static_cast<int>(r) <= 3; }

// Removes and returns a uniformly drawn tank of the list (which must not be empty).
const Tank* TakeRandom(std::vector<const Tank*>& list) {
  size_t i = static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(list.size())));
  const Tank* t = list[i];
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  return t;
}

// A stack drawn from the drop of that rarity; 0 with the error logged when the pool has
// no such drop (a catalogue that loaded always has one).
int DrawStack(const Variables::ChestGenerationSettings& chest, Rarity r) {
  const auto* drop = chest.GetDrop(r);
  if (!drop) {
    engine::Log::Error(engine::Str("Chest pool ", EnumName(chest.rarity), " has no card drop for ", EnumName(r)));
    return 0;
  }
  return drop->stackSize.Random();
}

// Adds the card to a card of the same id (of the given type, or of any type when
// anyType), else appends it.
void Merge(std::vector<Card>& cards, const Card& card, bool anyType) {
  auto same = std::find_if(cards.begin(), cards.end(),
                           [&](const Card& c) { return c.id == card.id && (anyType || c.type == card.type); });
  if (same != cards.end()) {
    same->count = SaturatedSum(static_cast<int64_t>(same->count) + card.count);
  } else {
    cards.push_back(card);
  }
}

// Lists a roll fills and drops again, kept between rolls so a roll allocates only
// for what it gives.
struct RollScratch {
  TanksByRarity noCards, owned, nonMaxed;
  std::vector<int> have;
  std::vector<size_t> pool, had;
  void ClearTanks() {
    for (TanksByRarity* t : {&noCards, &owned, &nonMaxed})
      for (auto& list : t->lists) list.clear();
    have.clear();
  }
};
RollScratch& Scratch() {
  thread_local RollScratch scratch;
  return scratch;
}

// std::stable_sort's order, without the buffer it allocates: a chest has a handful of
// cards.
template <typename T, typename Less>
void InsertionSort(std::vector<T>& v, Less less) {
  for (size_t i = 1; i < v.size(); ++i)
    for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

}  // namespace

// ---- Records ----

ChestRewards& operator+(ChestRewards& left, const ChestRewards& right) {
  left.cards.insert(left.cards.end(), right.cards.begin(), right.cards.end());
  left.coins = SaturatedSum(static_cast<int64_t>(left.coins) + right.coins);
  left.gems = SaturatedSum(static_cast<int64_t>(left.gems) + right.gems);
  return left;
}

std::vector<const Tank*>& TanksByRarity::operator[](Rarity r) {
  static std::vector<const Tank*> none;
  if (!IsRarity(r)) {
    none.clear();
    return none;
  }
  return lists[RarityIndex(r)];
}

const std::vector<const Tank*>& TanksByRarity::operator[](Rarity r) const {
  static const std::vector<const Tank*> none;
  return IsRarity(r) ? lists[RarityIndex(r)] : none;
}

int TanksByRarity::Count() const {
  size_t n = 0;
  for (const auto& l : lists) n += l.size();
  return static_cast<int>(n);
}

void TanksByRarity::Remove(const Tank* tank) {
  if (!tank) return;
  std::erase((*this)[tank->rarity], tank);
}

// ---- Pool queries ----

Rarity Variables::ChestGenerationSettings::GetTankRarity(float probability) const {
  float sum = 0;
  for (size_t i = tankCardPool.size(); i-- > 1;) {
    sum += tankCardPool[i].probability;
    if (probability < sum) return tankCardPool[i].rarity;
  }
  return Rarity::Common;
}

const Variables::ChestGenerationSettings::TankCardDrop* Variables::ChestGenerationSettings::GetDrop(Rarity r) const {
  for (const auto& d : tankCardPool)
    if (d.rarity == r) return &d;
  return nullptr;
}

std::array<Rarity, 3> Variables::GetRaritiesOrderedPriorityLow(Rarity input) {
  switch (input) {
    case Rarity::Rare: return {Rarity::Rare, Rarity::Common, Rarity::Epic};
    case Rarity::Epic: return {Rarity::Epic, Rarity::Rare, Rarity::Common};
    default: return {Rarity::Common, Rarity::Rare, Rarity::Epic};
  }
}

std::array<Rarity, 3> Variables::GetRaritiesOrderedPriorityHigh(Rarity input) {
  switch (input) {
    case Rarity::Rare: return {Rarity::Rare, Rarity::Epic, Rarity::Common};
    case Rarity::Epic: return {Rarity::Epic, Rarity::Rare, Rarity::Common};
    default: return {Rarity::Common, Rarity::Rare, Rarity::Epic};
  }
}

float Variables::EvaluateNewTankFactor(Rarity rarity) const {
  auto it = std::find_if(chestNewTankFactors.begin(), chestNewTankFactors.end(),
                         [&](const LimitCurve& c) { return c.rarity == rarity; });
  if (it == chestNewTankFactors.end()) return 0;
  // Both divisors are checked to be non-zero when the catalogue loads.
  if (it->maxValue == 0 || chestNewTankOfflineDaysFactor == 0) return 0;
  float x = static_cast<float>(PlayerDataManager::GetChestsOpenedUnluckyCount(rarity)) / static_cast<float>(it->maxValue) +
            static_cast<float>(PlayerDataManager::GetDaysUnlucky(rarity)) / static_cast<float>(chestNewTankOfflineDaysFactor);
  return it->curve.Evaluate(std::clamp(x, 0.0f, 1.0f));
}

int Variables::GetTankCardCoinValue(Rarity tankRarity) const {
  for (const Tank& t : tanks)
    if (t.rarity == tankRarity) return t.coinValue;
  return 0;
}

const Booster* Variables::GetRandomBooster() const {
  if (boosters.empty()) return nullptr;
  if (tanks.empty()) return &boosters.front();
  // A player who has the first tank's first booster gets any booster but the last.
  if (PlayerDataManager::GetBoosterCardCount(tanks.front(), boosters.front().type) != 0)
    return &boosters[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(boosters.size()) - 1))];
  return &boosters.front();
}

int Variables::GetChestDiscountPrice(int index, Rarity rarity) const {
  for (const auto& d : openAnotherDiscounts) {
    if (d.rarity != rarity) continue;
    if (d.prices.empty()) return 0;
    if (index < 0) index = 0;
    return d.prices[std::min(static_cast<size_t>(index), d.prices.size() - 1)];
  }
  return 0;
}

// ---- The roll ----

std::optional<ChestRewards> Variables::GenerateChestRewards(Rarity rarity) const {
  const ChestGenerationSettings* s = GetChestSettings(rarity);
  if (!s) {
    engine::Log::Error("Chest reward pool not found.");
    return std::nullopt;
  }
  ChestRewards r = GenerateTankRewards(*s);
  std::vector<const Tank*> newTanks;
  for (const Card& c : r.cards)
    if (c.isNew)
      if (const Tank* t = GetTank(c.id)) newTanks.push_back(t);
  r = r + GenerateBoosterRewards(*s, newTanks);

  // Tank cards first, by rising rarity; booster cards last.
  InsertionSort(r.cards, [](const Card& a, const Card& b) {
    bool aTank = a.type == CardType::TankCard, bTank = b.type == CardType::TankCard;
    if (aTank != bTank) return aTank;
    return aTank && a.rarity < b.rarity;
  });

  r.coins = SaturatedSum(static_cast<int64_t>(r.coins) + s->coinCount.Random());
  if (engine::Random::Gameplay().Value() <= s->gemDropProbability)
    r.gems = SaturatedSum(static_cast<int64_t>(r.gems) + s->gemCount.Random());

  // Every reward of the player's chests is doubled.
  for (Card& c : r.cards) c.count = SaturatedSum(static_cast<int64_t>(c.count) * 2);
  r.coins = SaturatedSum(static_cast<int64_t>(r.coins) * 2);
  r.gems = SaturatedSum(static_cast<int64_t>(r.gems) * 2);
  return r;
}

ChestRewards Variables::GenerateTankRewards(const ChestGenerationSettings& chest) const {
  ChestRewards result;
  // The profile's three views (GetNonMaxedTanks, GetTanksWithOwnedCards,
  // GetTanksWithNoCards), from one read of each tank's card count.
  RollScratch& scratch = Scratch();
  scratch.ClearTanks();
  TanksByRarity &noCards = scratch.noCards, &owned = scratch.owned, &nonMaxed = scratch.nonMaxed;
  std::vector<int>& have = scratch.have;
  have.resize(tanks.size());
  const int maxCards[4] = {GetMaxTankCardCount(Rarity::Lite), GetMaxTankCardCount(Rarity::Common),
                           GetMaxTankCardCount(Rarity::Rare), GetMaxTankCardCount(Rarity::Epic)};
  for (size_t i = 0; i < tanks.size(); ++i) {
    const Tank& t = tanks[i];
    have[i] = PlayerDataManager::GetTankCardCount(t);
    int max = IsRarity(t.rarity) ? maxCards[RarityIndex(t.rarity)] : GetMaxTankCardCount(t);
    if (have[i] >= max) continue;
    nonMaxed[t.rarity].push_back(&t);
    (have[i] > 0 ? owned : noCards)[t.rarity].push_back(&t);
  }
  int newLeft = noCards.Count();

  int draws = chest.tankCardCount.Random();
  result.cards.reserve(static_cast<size_t>(std::clamp(draws, 0, 64)));
  int newSlots = 0;
  float newChance = chest.newTankCardProbability + EvaluateNewTankFactor(chest.rarity);
  for (int i = 0; i < chest.newTankCardsMax; ++i)
    if (engine::Random::Gameplay().Value() < newChance) ++newSlots;
  if (draws <= 0) return result;

  for (int d = 0; d < draws; ++d) {
    Rarity r = chest.GetTankRarity(engine::Random::Gameplay().Value());
    auto order = GetRaritiesOrderedPriorityLow(r);

    // The candidate is only used when a new-tank slot finds no tank without cards.
    const Tank* candidate = nullptr;
    bool substituted = false;
    if (!nonMaxed[r].empty()) {
      candidate = Extensions::Random(nonMaxed[r]);
    } else {
      // Every rarity of the order is looked at: the last one with a tank supplies it.
      for (Rarity q : order)
        if (!nonMaxed[q].empty()) {
          candidate = Extensions::Random(nonMaxed[q]);
          substituted = true;
        }
    }

    const Tank* tank = nullptr;
    if (newSlots >= 1 && newLeft >= 1) {
      auto q = std::find_if(order.begin(), order.end(), [&](Rarity x) { return !noCards[x].empty(); });
      if (q != order.end()) {
        tank = TakeRandom(noCards[*q]);
        --newSlots;
        --newLeft;
      } else {
        tank = candidate;
      }
    } else {
      auto q = std::find_if(order.begin(), order.end(), [&](Rarity x) { return !owned[x].empty(); });
      if (q != order.end()) tank = TakeRandom(owned[*q]);
    }

    if (!tank) {
      int64_t coins = static_cast<int64_t>(GetTankCardCoinValue(r)) * DrawStack(chest, r);
      result.coins = SaturatedSum(result.coins + coins);
      continue;
    }

    std::erase(nonMaxed[r], tank);
    int held = have[static_cast<size_t>(tank - tanks.data())];
    int stack = held <= 0 ? 1 : DrawStack(chest, r);
    if (substituted && tank->coinValue != 0) {
      // A tank of another rarity: the stack is worth what the rolled rarity's would be.
      float v = 1;
      for (const Tank& t : tanks)
        if (t.rarity == r) v = static_cast<float>(t.coinValue);
      float scaled = std::floor(v * static_cast<float>(stack) / static_cast<float>(tank->coinValue));
      stack = std::max(1, scaled >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(scaled));
    }
    Card card = tank->CreateCards(stack);
    card.isNew = held <= 0;
    Merge(result.cards, card, /*anyType=*/false);
  }
  return result;
}

ChestRewards Variables::GenerateBoosterRewards(const ChestGenerationSettings& chest,
                                               const std::vector<const Tank*>& newTanks) const {
  ChestRewards result;
  int draws = chest.boosterCardCount.Random();
  result.cards.reserve(static_cast<size_t>(std::clamp(draws, 0, 64)));
  // The profile's booster views of the owned tanks (GetBoostersForOwnedTanks: those not
  // holding the card cap) and every view of the new tanks, in that order. Built here
  // from the card counts alone: a roll needs no other field of a view, and full views
  // cost more than the rest of the roll together.
  struct View {
    const Booster* booster;
    const Tank* tank;
    int Count;
  };
  thread_local std::vector<View> views;
  views.clear();
  int cap = GetBoosterCardCountMax();
  auto addViews = [&](const Tank& t, const TankKeys& keys, bool skipFull) {
    for (const Booster& b : boosters) {
      const TankKeys::BoosterKeys* k = keys.Booster(b.type);
      int count = k ? k->count.GetInt(0) : PlayerDataManager::GetBoosterCardCount(t, b.type);  // the view's Count
      if (skipFull && count == cap) continue;
      views.push_back({&b, &t, count});
    }
  };
  for (const Tank& t : tanks) {
    const TankKeys& keys = ProfileKeys::Of(t);
    if (keys.cards.GetInt(0) > 0) addViews(t, keys, true);  // GetTankCardCount
  }
  for (const Tank* t : newTanks)
    if (t) addViews(*t, ProfileKeys::Of(*t), false);
  // The pool holds positions in views, shuffled on the game's generator (Fisher-Yates).
  std::vector<size_t>& pool = Scratch().pool;
  pool.resize(views.size());
  for (size_t i = 0; i < pool.size(); ++i) pool[i] = i;
  for (size_t i = pool.size(); i > 1; --i)
    std::swap(pool[i - 1], pool[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(i)))]);
  if (draws <= 0) return result;

  for (int i = 0; i < draws; ++i) {
    // The pool shrinks by one per card while i grows: about half of it is ever drawn.
    if (pool.empty() || static_cast<size_t>(i) > pool.size()) {
      if (const Booster* b = GetRandomBooster()) result.coins = SaturatedSum(static_cast<int64_t>(result.coins) + b->coinValue);
      continue;
    }
    size_t pick = static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(pool.size())));
    if (engine::Random::Gameplay().Value() < chest.newBoosterCardProbability) {
      auto fresh = std::find_if(pool.begin(), pool.end(), [&](size_t k) { return views[k].Count <= 0; });
      if (fresh != pool.end()) pick = static_cast<size_t>(fresh - pool.begin());
    } else {
      std::vector<size_t>& had = Scratch().had;
      had.clear();
      for (size_t k = 0; k < pool.size(); ++k)
        if (views[pool[k]].Count >= 1) had.push_back(k);
      if (!had.empty()) pick = Extensions::Random(had);
    }
    const View& chosen = views[pool[pick]];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
    Card card = chosen.booster->CreateCards(chest.boosterStackSize.Random());
    card.id = PlayerDataManager::GetBoosterId(*chosen.tank, chosen.booster->type);
    card.isNew = chosen.Count <= 0;
    Merge(result.cards, card, /*anyType=*/true);
  }
  return result;
}
