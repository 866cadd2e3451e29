// The profile's chests: the two chest bars with their pre-rolled next rarity, crediting
// a rolled chest, the per-rarity luck counters (UTC stamps), the queue that opens chests
// one after another, the shop's daily chest times (local clock) and the free boss rush.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "core/catalogue/variables.h"
#include "core/helpers/extensions.h"
#include "core/helpers/utc.h"
#include "core/player/chest_queue_resume.h"
#include "core/player/player_data_manager.h"
#include "core/player/profile_keys.h"
#include "core/player/profile_math.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace {

// Chest state lives in the preferences under keys built from a prefix and an enum name. OpenChest
// rolls the rewards, credits them, updates the luck counters and saves before it announces the
// chest, so the screen only shows what the player already owns. The queue is reloaded from its
// stored text before each change or step, while the running flag and the waiting callbacks exist
// only in memory. Each closed chest leads to the next one until the queue is empty, and the module
// at the end restarts a leftover queue once the profile is ready.
std::string Key(const char* prefix, ChestProgressionType type) { return prefix + std::string(EnumName(type)); }
std::string Key(const char* prefix, Rarity rarity) { return prefix + std::string(EnumName(rarity)); }

bool IsRarityValue(int v) { return v >= static_cast<int>(Rarity::Lite) && v <= static_cast<int>(Rarity::Epic); }

// One kind of per-rarity luck key ("unluckyCount" + "Rare"), made once; a value outside
// the rarities has the name-less key, as Key gives it.
class LuckKeys {
 public:
  explicit LuckKeys(const char* prefix) {
    // The fifth slot is built from -1, which is no rarity, and serves every value out of range.
    for (int r = 0; r < 5; ++r) keys_[static_cast<size_t>(r)] = ProfileKey(Key(prefix, static_cast<Rarity>(r < 4 ? r : -1)));
  }
  const ProfileKey& For(Rarity r) const {
    // The rarity is used directly as an index, so Lite to Epic must keep the values 0 to 3.
    return keys_[IsRarityValue(static_cast<int>(r)) ? static_cast<size_t>(r) : 4];
  }

 private:
  std::array<ProfileKey, 5> keys_;
};
const LuckKeys& UnluckyCountKeys() {
  // Built on the first call, and the same object is returned from then on.
  static const LuckKeys keys("unluckyCount");
  return keys;
}
const LuckKeys& UnluckySinceKeys() {
  static const LuckKeys keys("unluckySince");
  return keys;
}

constexpr const char* kQueueKey = "chestQueue";

// A stored local date, or the fallback when it is missing or does not parse.
DateTime StoredLocalDate(const char* key, DateTime fallback) {
  DateTime d;
  std::string text = TankPrefs::GetString(key, "");
  return !text.empty() && Extensions::DateTimeTryParse(text, d) ? d : fallback;
}

}  // namespace

// ---- Chest bars ----

void PlayerDataManager::SetChestProgress(ChestProgressionType type, int value) {
  TankPrefs::SetInt(Key("chestProgress", type), value);
}

void PlayerDataManager::AddToChestProgress(ChestProgressionType type, int amount) {
  SetChestProgress(type, profile_math::Add(GetChestProgress(type), amount));
}

bool PlayerDataManager::IsReadyToOpenChest(ChestProgressionType type) {
  return GetChestProgress(type) >= Variables::instance().GetChestPointsNeeded(type);
}

// Points beyond the target carry over: with 100 needed and 130 in the bar, 30 remain. Readiness is
// not checked here, so callers test IsReadyToOpenChest first. The pre-rolled rarity is replaced as
// well, so read GetNextChestRarity before this call.
void PlayerDataManager::ChestOpened(ChestProgressionType type) {
  int needed = Variables::instance().GetChestPointsNeeded(type);
  // Widened before the negation, so that no int value can overflow.
  SetChestProgress(type, profile_math::Add(GetChestProgress(type), -static_cast<int64_t>(needed)));
  SetNextChestRarity(type);
}

// A weighted roll, for which the weights need not add up to 1. With weights 5, 3, 2 and a random
// value of 0.6, x starts at 6; the first chest takes off 5, and the remaining 1 is below 3, so the
// second chest is chosen.
void PlayerDataManager::SetNextChestRarity(ChestProgressionType type) {
  const auto& chests = Variables::instance().chests;
  if (chests.empty()) {
    engine::Log::Error("The catalogue has no chests to roll the next one from");
    return;
  }
  float sum = 0;
  for (const auto& c : chests) sum += c.dropProbability;
  float x = sum * engine::Random::Gameplay().Value();
  size_t i = 0;
  // Stops at the last chest at the latest, so a rounding remainder cannot run past the end.
  while (i + 1 < chests.size() && !(x < chests[i].dropProbability)) {
    x -= chests[i].dropProbability;
    ++i;
  }
  TankPrefs::SetInt(Key("chestRarity", type), static_cast<int>(chests[i].rarity));
}

Rarity PlayerDataManager::GetNextChestRarity(ChestProgressionType type) {
  int v = TankPrefs::GetInt(Key("chestRarity", type), 0);
  if (!IsRarityValue(v)) {
    engine::Log::Warning(engine::Str("The stored next chest ", v, " is no rarity; the bar gives a Lite chest"));
    return Rarity::Lite;
  }
  return static_cast<Rarity>(v);
}

const Variables::ChestStruct* PlayerDataManager::GetNextChest(ChestProgressionType type) {
  return Variables::instance().GetChest(GetNextChestRarity(type));
}

// Only compares the gems with the price; nothing is spent.
bool PlayerDataManager::CanBuyChest(Rarity rarity) {
  const Variables::ChestStruct* chest = Variables::instance().GetChest(rarity);
  return chest && GetGems() >= chest->gemValue;
}

// ---- Crediting ----

void PlayerDataManager::AddChestRewards(const ChestRewards& rewards) {
  for (const Card& card : rewards.cards) {
    if (card.type == CardType::TankCard) {
      AddTankCards(card.id, card.count);
    } else if (card.type == CardType::BoosterCard) {
      AddBoosterCards(card.id, card.count);
    }
  }
  // One save with the cloud copy, after every change.
  if (rewards.gems <= 0) {
    AddCoins(rewards.coins, true, true);
  } else {
    // Coins go in without a save here, so that the one made with the gems covers both.
    AddCoins(rewards.coins, false, false);
    AddGems(rewards.gems, true);
  }
}

// ---- Luck ----

void PlayerDataManager::OnChestOpened(Rarity rarity, bool gotNewCards) {
  // New cards end the unlucky streak and stamp its new start. Without them the streak grows only
  // while some tank is still locked; the total of opened chests rises either way.
  if (gotNewCards) {
    SetChestLuckyNow(rarity);
    TankPrefs::SetInt(Key("unluckyCount", rarity), 0);
  } else if (!AllTanksUnlocked()) {
    TankPrefs::SetInt(Key("unluckyCount", rarity), profile_math::Add(GetChestsOpenedUnluckyCount(rarity), 1));
  }
  TankPrefs::SetInt(Key("chestsOpened", rarity), profile_math::Add(GetChestsOpenedCount(rarity), 1));
}

void PlayerDataManager::SetChestLuckyNow(Rarity rarity) {
  TankPrefs::SetInt(Key("unluckySince", rarity), profile_math::Saturate(Utc::TimestampNow()));
}

int PlayerDataManager::GetChestsOpenedCount(Rarity rarity) { return TankPrefs::GetInt(Key("chestsOpened", rarity), 0); }

int PlayerDataManager::GetChestsOpenedUnluckyCount(Rarity rarity) { return UnluckyCountKeys().For(rarity).GetInt(0); }

DateTime PlayerDataManager::GetChestUnluckySince(Rarity rarity) {
  const ProfileKey& key = UnluckySinceKeys().For(rarity);
  // With no stamp the streak counts as starting now, which gives 0 unlucky days.
  if (!key.Exists()) return DateTime::UtcNow();
  return Utc::ToDateTime(key.GetInt(0));
}

int PlayerDataManager::GetDaysUnlucky(Rarity rarity) {
  double days = (DateTime::UtcNow() - GetChestUnluckySince(rarity)).TotalDays();
  // The cap keeps the conversion to int in range, and a stamp in the future gives 0: 2.9 days
  // become 2, -0.5 becomes -1 and then 0.
  return std::max(0, static_cast<int>(std::floor(std::min(days, 1e9))));
}

// ---- Collection views ----

TanksByRarity PlayerDataManager::GetNonMaxedTanks() {
  TanksByRarity out;
  // The lists hold pointers into the catalogue, so they must not outlive its tank list.
  for (const Tank& t : Variables::instance().tanks)
    if (!HasAllTankCards(t)) out[t.rarity].push_back(&t);
  return out;
}

TanksByRarity PlayerDataManager::GetTanksWithOwnedCards() {
  TanksByRarity out = GetNonMaxedTanks();
  for (auto& list : out.lists) std::erase_if(list, [](const Tank* t) { return GetTankCardCount(*t) <= 0; });
  return out;
}

TanksByRarity PlayerDataManager::GetTanksWithNoCards() {
  TanksByRarity out = GetNonMaxedTanks();
  // The complement of GetTanksWithOwnedCards: a tank that is not full lands in exactly one of the
  // two.
  for (auto& list : out.lists) std::erase_if(list, [](const Tank* t) { return GetTankCardCount(*t) > 0; });
  return out;
}

// ---- The open queue ----

void PlayerDataManager::LoadChestQueue() {
  if (!TankPrefs::IsInitialized) return;
  chestQueue.clear();
  std::string text = TankPrefs::GetString(kQueueKey, "");
  for (size_t start = 0; !text.empty();) {
    size_t comma = std::min(text.find(',', start), text.size());
    const char* first = text.data() + start;
    const char* last = text.data() + comma;
    int v = -1;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // The whole piece must be a number: "2x" stops early and is dropped, and so is the empty piece
    // in "2,,1", while its neighbours are kept.
    if (ec == std::errc() && ptr == last && IsRarityValue(v)) {
      chestQueue.push_back(static_cast<Rarity>(v));
    } else {
      engine::Log::Warning("A stored queued chest is no rarity; it is dropped");
    }
    if (comma == text.size()) break;
    start = comma + 1;
  }
}

void PlayerDataManager::StoreChestQueue() {
  std::string text;
  for (Rarity r : chestQueue) {
    if (!text.empty()) text += ',';
    text += std::to_string(static_cast<int>(r));
  }
  // Only sets the value; saving is left to the callers.
  TankPrefs::SetString(kQueueKey, text);
}

void PlayerDataManager::AddToChestOpenQueue(Rarity rarity, int count) {
  if (!IsRarityValue(static_cast<int>(rarity))) {
    engine::Log::Error(engine::Str("A chest of rarity ", static_cast<int>(rarity), " cannot be queued"));
    return;
  }
  // A negative count would turn into a huge size in the insert below.
  if (count <= 0) return;
  LoadChestQueue();
  chestQueue.insert(chestQueue.end(), static_cast<size_t>(count), rarity);
  StoreChestQueue();
  TankPrefs::Save();
}

void PlayerDataManager::OpenChestQueue(std::function<void()> after) {
  // Stored before the running check, so a caller that joins a running queue is still called back
  // at its end.
  if (after) chestQueueAfter.push_back(std::move(after));
  if (chestQueueRunning) return;  // joins the queue being opened
  chestQueueRunning = true;
  OpenNextQueuedChest();
}

void PlayerDataManager::OpenNextQueuedChest() {
  LoadChestQueue();
  if (chestQueue.empty()) {
    chestQueueRunning = false;
    TankPrefs::SaveAndSendToCloud(true);
    std::vector<std::function<void()>> afters;
    // The flag is cleared and the list swapped out before the calls, so a callback may start a new
    // queue or add callbacks without disturbing this loop.
    afters.swap(chestQueueAfter);
    for (auto& a : afters) a();
    return;
  }
  Rarity rarity = chestQueue.front();
  chestQueue.pop_front();
  // Opening saves right after crediting, so the chest leaves the stored queue in the
  // same write that credits it. The chest screen keeps its offer of another chest.
  StoreChestQueue();
  // The next chest waits a frame, so it does not open inside the closing call of this one; -1 adds
  // no further delay.
  OpenChest(rarity, [] { OnNextFrame(OpenNextQueuedChest, -1); }, std::nullopt);
}

void PlayerDataManager::OpenChest(Rarity rarity, std::function<void()> closed,
                                  std::optional<bool> showOpenAnother) {
  ChestOpening opening{rarity, showOpenAnother, Variables::instance().GenerateChestRewards(rarity)};
  if (opening.rewards) {
    AddChestRewards(*opening.rewards);
    bool anyNew = std::any_of(opening.rewards->cards.begin(), opening.rewards->cards.end(),
                              [](const Card& c) { return c.isNew; });
    // The counters change after the rewards are credited, so they need the save that follows.
    OnChestOpened(rarity, anyNew);
    TankPrefs::Save();
  }
  bool shown = OnChestReady.Invoke(opening, closed);
  // When nobody shows the chest it counts as closed at once; otherwise the queue would stall.
  if (!shown && closed) closed();
}

void PlayerDataManager::ResumeChestQueue() {
  LoadChestQueue();
  if (!chestQueue.empty() && !chestQueueRunning) OpenChestQueue(nullptr);
}

// Forgets only the state in memory: waiting callbacks are dropped uncalled, and the stored queue
// stays for ResumeChestQueue.
void PlayerDataManager::ResetChestQueueSession() {
  chestQueue.clear();
  chestQueueRunning = false;
  chestQueueAfter.clear();
}

void PlayerDataManager::OnNextFrame(std::function<void()> callback, float delay) {
  PlayerDataManager* self = instance.Get();
  if (!self || !self->isActiveAndEnabled()) {
    engine::Log::Warning("OnNextFrame: no active profile object; the action runs at once");
    if (callback) callback();
    return;
  }
  // The lambda captures nothing: its parameters are copied into the coroutine frame, while
  // captures would vanish with the temporary lambda at the first suspension.
  self->StartRoutine([](std::function<void()> action, float wait) -> engine::Routine {
    co_await engine::NextFrame{};
    if (wait > 0) co_await engine::WaitForSeconds{wait};
    if (action) action();
  }(std::move(callback), delay));
}

// ---- Daily chest (local clock) ----

void PlayerDataManager::DailyChestOpened() {
  // Both times move to the start of the next local day, whatever the hour of opening.
  std::string next = Extensions::DateTimeToString(DateTime::Today().AddDays(1));
  TankPrefs::SetString("nextDailyChestAlert", next);
  TankPrefs::SetString("dailyChestResetTime", next);
  TankPrefs::SaveAndSendToCloud(false);
}

DateTime PlayerDataManager::GetDailyChestResetTime() { return StoredLocalDate("dailyChestResetTime", DateTime::Today()); }

void PlayerDataManager::SetNextDailyChestAlert(DateTime date) {
  TankPrefs::SetString("nextDailyChestAlert", Extensions::DateTimeToString(date));
}

DateTime PlayerDataManager::GetNextDailyChestAlertTime() {
  // Without an alert time of its own the reset time applies, and without that the start of today,
  // which has already passed.
  return StoredLocalDate("nextDailyChestAlert", GetDailyChestResetTime());
}

bool PlayerDataManager::IsTimeForDailyChestAlert() { return DateTime::Now() > GetNextDailyChestAlertTime(); }

// ---- Boss rush ----

void PlayerDataManager::SetNextBossRushFree(bool value) {
  TankPrefs::SetInt("isNextBossRushFree", value ? 1 : 0);
  TankPrefs::Save();
}

bool PlayerDataManager::IsNextBossRushFree() { return TankPrefs::GetInt("isNextBossRushFree", 0) == 1; }

// ---- Resuming the queue of the last run ----

void ChestQueueResume::OnFrameStart() {
  if (done_ || !PlayerDataManager::IsInitialized || !PlayerDataManager::instance) return;
  // Runs each frame until the profile and its object exist, then only once.
  done_ = true;
  PlayerDataManager::ResumeChestQueue();
}
