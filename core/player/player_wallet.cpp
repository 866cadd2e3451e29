// The wallet: coins and gems with the running totals of what was spent.
#include <array>

#include "core/player/player_data_manager.h"
#include "core/player/profile_math.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "core/player/profile_events.h"

namespace {

// Changes the coin and gem balances in TankPrefs and guards each take against negative amounts and
// too small a balance. A successful take also raises a spent total, and crossing one of these
// limits raises a milestone. Takes do not save, and the add methods save only when asked, so
// callers decide when the change is written. OnTransaction joins the balance check, the take and
// the callbacks into one purchase.
constexpr std::array<int, 3> kCoinsSpentThresholds = {1000, 5000, 10000};
constexpr std::array<int, 3> kGemsSpentThresholds = {50, 250, 1000};

// Adds a take to its spent total and reports every threshold the total crosses, in
// ascending order.
void CountSpent(const char* key, int amount, const std::array<int, 3>& thresholds,
                ProfileEvents::Milestone milestone) {
  // Kept in 64 bits so that adding the amount cannot overflow. From 900, a take of 4200 gives 5100
  // and reports 1000 and 5000; a total already at 1000 does not report 1000 again, as s < t fails.
  int64_t s = TankPrefs::GetInt(key, 0);
  for (int t : thresholds)
    if (s < t && t <= s + amount) ProfileEvents::OnMilestone.Invoke(milestone, t);
  // Stored after the milestones, so a listener reading the entry still sees the old total.
  TankPrefs::SetInt(key, profile_math::Saturate(s + amount));
}

// A negative take would raise the balance: it is refused.
bool RefuseNegative(const char* what, int amount) {
  // Zero is let through and changes neither the balance nor the spent total.
  if (amount >= 0) return false;
  engine::Log::Error(engine::Str("Refused to take a negative amount of ", what, " (", amount, ")"));
  return true;
}

bool TakeChecked(CurrencyType type, int amount) {
  switch (type) {
    case CurrencyType::Coins: return PlayerDataManager::TakeCoins(amount);
    case CurrencyType::Gems: return PlayerDataManager::TakeGems(amount);
  }
  // Reached only by a value outside the two currencies, which counts as a failed take.
  return false;
}

}  // namespace

int PlayerDataManager::GetCoins() { return TankPrefs::GetInt("coins", 0); }
int PlayerDataManager::GetGems() { return TankPrefs::GetInt("gems", 0); }

int PlayerDataManager::AddCoins(int coins, bool sync, bool cloudSync) {
  int balance = profile_math::Add(GetCoins(), coins);
  TankPrefs::SetInt("coins", balance);
  // A cloud save takes precedence over sync; with both false the new balance is set but not yet
  // saved.
  if (cloudSync) {
    TankPrefs::SaveAndSendToCloud(false);
  } else if (sync) {
    TankPrefs::Save();
  }
  return balance;
}

void PlayerDataManager::AddGems(int amount, bool cloudSync) {
  TankPrefs::SetInt("gems", profile_math::Add(GetGems(), amount));
  if (cloudSync) TankPrefs::SaveAndSendToCloud(false);
}

bool PlayerDataManager::TakeCoins(int coins) {
  if (RefuseNegative("coins", coins)) return false;
  // The 64-bit difference cannot overflow even if the stored balance is negative. Once it is known
  // not to be below 0 it is at most the old balance, so the cast back to int loses nothing.
  int64_t left = static_cast<int64_t>(GetCoins()) - coins;
  if (left < 0) return false;
  TankPrefs::SetInt("coins", static_cast<int>(left));
  CountSpent("coinsSpent", coins, kCoinsSpentThresholds, ProfileEvents::Milestone::CoinsSpent);
  return true;
}

bool PlayerDataManager::TakeGems(int amount) {
  if (RefuseNegative("gems", amount)) return false;
  int gems = GetGems();
  if (gems < amount) return false;
  TankPrefs::SetInt("gems", std::max(0, gems - amount));
  CountSpent("gemsSpent", amount, kGemsSpentThresholds, ProfileEvents::Milestone::GemsSpent);
  return true;
}

// Only compares: a negative amount passes with any balance of zero or more, so the take still has
// to be checked.
bool PlayerDataManager::HasCurrency(CurrencyType currency, int amount) {
  switch (currency) {
    case CurrencyType::Gems: return GetGems() >= amount;
    case CurrencyType::Coins: return GetCoins() >= amount;
  }
  return false;
}

int PlayerDataManager::GetCurrency(CurrencyType type) {
  switch (type) {
    case CurrencyType::Gems: return GetGems();
    case CurrencyType::Coins: return GetCoins();
  }
  return 0;
}

// Drops the result, so a caller is not told when the balance was too small and nothing was taken.
void PlayerDataManager::TakeCurrency(CurrencyType type, int amount) { TakeChecked(type, amount); }

void PlayerDataManager::AddCurrency(CurrencyType type, int amount) {
  switch (type) {
    case CurrencyType::Gems: AddGems(amount, false); break;
    case CurrencyType::Coins: AddCoins(amount, false, false); break;
  }
}

void PlayerDataManager::RefundTransaction(const TransactionCost& transaction) {
  // Gives back the balance only; the spent total keeps the amount, and nothing is saved here.
  AddCurrency(transaction.currency, transaction.amount);
}

// The callbacks run synchronously, after the balance has changed. Saving is left to them or to the
// caller.
void PlayerDataManager::OnTransaction(CurrencyType currency, int amount, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
  if (HasCurrency(currency, amount)) {
    // Only a refused take (a negative price) fails here; it must not pass as paid.
    if (TakeChecked(currency, amount)) {
      if (onSuccess) onSuccess();
    } else if (onFailure) {
      onFailure();
    }
    return;
  }
  if (onFailure) {
    onFailure();
    return;
  }
  // Raised only when the balance is short and the caller gave no onFailure; a caller with its own
  // handler deals with the shortage itself.
  OnOutOfCurrency.Invoke(currency);
}

void PlayerDataManager::OnTransaction(const TransactionCost& cost, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
  OnTransaction(cost.currency, cost.amount, std::move(onSuccess), std::move(onFailure));
}
