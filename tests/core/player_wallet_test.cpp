// The wallet: takes, spent totals and their thresholds, the one-call payment and which
// operations save.
#include <climits>

#include "tests/core/player_test_support.h"
#include "tests/support/logged_errors.h"

using PDM = PlayerDataManager;

namespace {

using WalletTest = PlayerProfileTest;

// These helpers let one loop run the same checks on both currencies; whatever is not Coins is
// treated as gems.
bool Take(CurrencyType c, int amount) { return c == CurrencyType::Coins ? PDM::TakeCoins(amount) : PDM::TakeGems(amount); }
const char* SpentKey(CurrencyType c) { return c == CurrencyType::Coins ? "coinsSpent" : "gemsSpent"; }
const char* BalanceKey(CurrencyType c) { return c == CurrencyType::Coins ? "coins" : "gems"; }

// A take is all or nothing: 41 from a balance of 40 fails without touching either key. The spent
// total starts at 7 so that 47 shows the amount being added to it, not replacing it.
TEST_F(WalletTest, TakingTheWholeBalanceSucceedsAndOneMoreChangesNothing) {
  for (CurrencyType c : {CurrencyType::Coins, CurrencyType::Gems}) {
    TankPrefs::SetInt(BalanceKey(c), 40);
    TankPrefs::SetInt(SpentKey(c), 7);
    EXPECT_FALSE(Take(c, 41)) << EnumName(c);
    EXPECT_EQ(PDM::GetCurrency(c), 40);
    EXPECT_EQ(TankPrefs::GetInt(SpentKey(c)), 7);
    EXPECT_TRUE(Take(c, 40)) << EnumName(c);
    EXPECT_EQ(PDM::GetCurrency(c), 0);
    EXPECT_EQ(TankPrefs::GetInt(SpentKey(c)), 47);
  }
  EXPECT_EQ(Saves(), 0) << "takes never save";
}

// Subtracting -500 would otherwise add 500 to the balance. The refusal leaves the balance and the
// spent total as they were and logs one error per call, so two for the loop.
TEST_F(WalletTest, ANegativeTakeIsRefused) {
  testing_support::ExpectLoggedError("Refused to take a negative amount of ");
  engine::LogCapture log;
  for (CurrencyType c : {CurrencyType::Coins, CurrencyType::Gems}) {
    TankPrefs::SetInt(BalanceKey(c), 10);
    EXPECT_FALSE(Take(c, -500)) << EnumName(c);
    EXPECT_EQ(PDM::GetCurrency(c), 10);
    EXPECT_EQ(TankPrefs::GetInt(SpentKey(c)), 0);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

// A spent total before and after one take, with the analytics events expected in the order they
// are recorded.
struct SpendCase {
  CurrencyType currency;
  int spentBefore;
  int take;
  std::vector<std::string> events;
  int spentAfter;
};

// A threshold is reported when the total was below it before the take and is at or above it
// afterwards. So 900 + 4200 = 5100 reports 1000 and 5000, 49 + 1 reports 50 by landing on it, and
// 50 + 1 reports nothing again.
TEST_F(WalletTest, SpentTotalsReportEveryThresholdTheyCross) {
  const SpendCase cases[] = {
      {CurrencyType::Coins, 900, 4200, {"1000CoinsSpent", "5000CoinsSpent"}, 5100},
      {CurrencyType::Coins, 5100, 4900, {"10000CoinsSpent"}, 10000},
      {CurrencyType::Coins, 0, 999, {}, 999},
      {CurrencyType::Coins, 10000, 50000, {}, 60000},
      {CurrencyType::Gems, 49, 1, {"50GemsSpent"}, 50},
      {CurrencyType::Gems, 50, 1, {}, 51},
      {CurrencyType::Gems, 0, 2000, {"50GemsSpent", "250GemsSpent", "1000GemsSpent"}, 2000},
      {CurrencyType::Coins, INT_MAX - 5, 100, {}, INT_MAX},  // the total saturates
  };
  for (const auto& c : cases) {
    TankAnalytics::recorded.clear();
    TankPrefs::SetInt(SpentKey(c.currency), c.spentBefore);
    // The balance is set to exactly the price, so each take succeeds and only the spent total
    // decides the events.
    TankPrefs::SetInt(BalanceKey(c.currency), c.take);
    ASSERT_TRUE(Take(c.currency, c.take));
    std::vector<std::string> names;
    for (const auto& e : TankAnalytics::recorded) names.push_back(e.name);
    EXPECT_EQ(names, c.events) << EnumName(c.currency) << " " << c.spentBefore << " + " << c.take;
    EXPECT_EQ(TankPrefs::GetInt(SpentKey(c.currency)), c.spentAfter);
  }
}

// Adds stop at both ends of the int range and return the new balance. Only takes check that there
// is enough.
TEST_F(WalletTest, AddingSaturatesAndMayLeaveANegativeBalance) {
  EXPECT_EQ(PDM::AddCoins(-30), -30) << "the wallet does not clamp an add";
  TankPrefs::SetInt("coins", INT_MAX - 5);
  EXPECT_EQ(PDM::AddCoins(10), INT_MAX);
  TankPrefs::SetInt("coins", INT_MIN + 5);
  EXPECT_EQ(PDM::AddCoins(-10), INT_MIN);
  EXPECT_FALSE(PDM::TakeCoins(1)) << "a take from a negative balance fails";
  TankPrefs::SetInt("gems", INT_MAX);
  PDM::AddCurrency(CurrencyType::Gems, 1);
  EXPECT_EQ(PDM::GetGems(), INT_MAX);
  // The refused take left the balance at INT_MIN, so a refund of 25 counts up from there.
  PDM::RefundTransaction(TransactionCost(CurrencyType::Coins, 25));
  EXPECT_EQ(PDM::GetCoins(), INT_MIN + 25);
}

// An operation and the number of save-file writes it should cause on its own.
struct SaveCase {
  const char* name;
  std::function<void()> op;
  int saves;
};

// The cases share one profile and depend on their order: the adds leave 45 coins, so TakeCurrency
// and OnTransaction can pay and the null failure action is not needed. Asking for sync and cloud
// together still writes only once.
TEST_F(WalletTest, OnlyTheAddsThatAreAskedToSaveSave) {
  const SaveCase cases[] = {
      {"AddCoins plain", [] { PDM::AddCoins(10, false, false); }, 0},
      {"AddCoins sync", [] { PDM::AddCoins(10, true, false); }, 1},
      {"AddCoins sync and cloud saves once", [] { PDM::AddCoins(10, true, true); }, 1},
      {"AddCoins cloud", [] { PDM::AddCoins(10, false, true); }, 1},
      {"AddGems plain", [] { PDM::AddGems(5, false); }, 0},
      {"AddGems cloud", [] { PDM::AddGems(5, true); }, 1},
      {"AddCurrency", [] { PDM::AddCurrency(CurrencyType::Coins, 5); }, 0},
      {"RefundTransaction", [] { PDM::RefundTransaction(TransactionCost(CurrencyType::Gems, 3)); }, 0},
      {"TakeCurrency", [] { PDM::TakeCurrency(CurrencyType::Coins, 1); }, 0},
      {"OnTransaction", [] { PDM::OnTransaction(CurrencyType::Coins, 1, [] {}, nullptr); }, 0},
  };
  for (const auto& c : cases) {
    // Earlier cases have already written to the file, so only the difference counts.
    int before = Saves();
    c.op();
    EXPECT_EQ(Saves() - before, c.saves) << c.name;
  }
}

// Exactly one outcome follows each call: the success action after a payment, else the failure
// action, and only when that is null the out-of-currency event.
TEST_F(WalletTest, OnTransactionPaysOrHandsTheShortfallOn) {
  int success = 0, failure = 0;
  auto onSuccess = [&] { ++success; };
  auto onFailure = [&] { ++failure; };
  TankPrefs::SetInt("gems", 30);

  PDM::OnTransaction(CurrencyType::Gems, 30, onSuccess, onFailure);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(PDM::GetGems(), 0);

  PDM::OnTransaction(TransactionCost(CurrencyType::Gems, 5), onSuccess, onFailure);
  EXPECT_EQ(failure, 1) << "too little with a failure action runs only it";
  EXPECT_EQ(OutOfCurrencyPopup::timesShown, 0);

  // Preset to the other currency, so that Gems below proves the popup took it from the event.
  OutOfCurrencyPopup::currency = CurrencyType::Coins;
  std::vector<CurrencyType> raised;
  int link = PDM::OnOutOfCurrency.Add([&](CurrencyType c) { raised.push_back(c); });
  PDM::OnTransaction(CurrencyType::Gems, 5, onSuccess, nullptr);
  // The listener holds a reference to a local vector and must be gone before this test returns.
  PDM::OnOutOfCurrency.Remove(link);
  EXPECT_EQ(raised, std::vector<CurrencyType>{CurrencyType::Gems}) << "without one the profile says so";
  EXPECT_EQ(OutOfCurrencyPopup::timesShown, 1) << "and the popup, which answers it, shows";
  EXPECT_EQ(OutOfCurrencyPopup::currency, CurrencyType::Gems);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(failure, 1);

  testing_support::ExpectLoggedError("Refused to take a negative amount of coins (-10)");
  // A negative price fails in the take and not for lack of money, yet it runs the same failure
  // action, the second one counted.
  PDM::OnTransaction(CurrencyType::Coins, -10, onSuccess, onFailure);
  EXPECT_EQ(success, 1) << "a refused negative price is not a payment";
  EXPECT_EQ(failure, 2);
  EXPECT_EQ(PDM::GetCoins(), 0);
}

TEST_F(WalletTest, ACurrencyOutsideTheTwoReadsNothingAndWritesNothing) {
  // No enumerator has this value; the cast checks that an unknown currency is not mistaken for
  // coins or gems.
  const auto other = static_cast<CurrencyType>(7);
  TankPrefs::SetInt("coins", 100);
  TankPrefs::SetInt("gems", 100);
  EXPECT_FALSE(PDM::HasCurrency(other, 1));
  EXPECT_EQ(PDM::GetCurrency(other), 0);
  PDM::AddCurrency(other, 5);
  PDM::TakeCurrency(other, 5);
  EXPECT_EQ(PDM::GetCoins(), 100);
  EXPECT_EQ(PDM::GetGems(), 100);
}

}  // namespace
