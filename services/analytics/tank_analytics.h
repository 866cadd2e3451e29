// The game's analytics events: each is a name with named parameters (texts, ints,
// floats, bools), sent to the engine's analytics service (AnalyticsServices: a local
// record, never sent off the machine). What TankAnalytics sent is also kept in
// `recorded` (the newest kKeptEvents), so tests and the headless runner see it.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "services/analytics/analytics_services.h"

struct Tank;
enum class GameMode : int;
enum class MatchResult : int;
enum class Rarity : int;
enum class CurrencyType : int;

class TankAnalytics {
 public:
  static constexpr size_t kKeptEvents = 256;

  enum class AttributionEvent : int {
    FirstOpen = 0,
    CoinsSpent = 1,
    GemsSpent = 2,
    TankUpgraded = 3,
    ShopOpened = 4,
    RatingReached = 5,
    AdsWatched = 6,
    PlatformConnected = 7,
  };

  using Event = AnalyticsRecord;

  // ---- The profile's and the menus' events ----
  static void BoosterCardsRewarded(const std::string& booster, int count);
  static void TankCardsRewarded(const std::string& tankId, int count);
  // The player's tank fired its booster.
  static void BoosterUsed(const std::string& booster);
  static void BoughtWithSoftCurrency(const std::string& productType, const std::string& product, int price);
  static void BoughtWithPremiumCurrency(const std::string& productType, const std::string& product, int price);
  // "Upgrade " + booster id, bought by a rewarded video.
  static void BoughtWithVideoAd(const std::string& product);
  static void BoughtChest(Rarity rarity);
  // A daily offer of tank cards; followed by TankCardsRewarded.
  static void BoughtDailyOffer(const Tank& tank, int amount, int price, int currentLevel, CurrencyType currency);
  static void LeveledUpTank(const Tank& tank, int level);
  // The profile paid the daily bonus of this day (1 for the first), single or doubled.
  static void DailyReward(int day, int amount);
  // A first-time player's profile was restored from the cloud copy.
  static void CloudRestoreLoaded();
  // The garage's Play.
  static void Play(const std::string& level, const std::string& selectedTank);
  static void PrivacyPolicyShown();
  static void PrivacyPolicyAgreed();
  // The pause menu's return to the main menu of a first-time player.
  static void FirstLevelResigned();

  // ---- The battle's events ----
  static void ReportGameSessionLength(float length);
  static void PlayerGotKilled(const std::string& killerName, const std::string& tankUsed, const std::string& level,
                              int stage, int score, int coins);
  static void StageCleared(const std::string& level, int stage, int score, const std::string& tank);
  static void ReviveDeclined();
  static void FirstLevelDied();
  static void FirstLevelRevived();
  static void FirstLevelBossStarted();
  static void FirstLevelBossDefeated();
  static void FirstLevelFinished();
  static void EventRunStarted(bool withGems);
  static void EventMatchEnded(MatchResult result);
  static void EventWinCountReached(int wins);
  static void EventRunEnded(int wins, int losses);
  // A design event of the design-event service (the battle's "finish:" + mode).
  static void DesignEvent(const std::string& name);

  // ---- The game-over screen's events ----
  // The player reached a new rank (the rank's name).
  static void PlayerPromotion(const std::string& rankName);
  // The share button was pressed on a screen of that name.
  static void ShareButtonClicked(const std::string& from);

  // ---- Events nothing in the game sends ----
  static void CrossPromoDownloadPressed(const std::string& appName);
  static void CrossPromoTrailerPressed(const std::string& appName);
  static void CrossPromoShown();
  static void CrossPromoClicked();
  static void InterstitialClicked();
  static void InterstitialShown();
  static void AppStartReason(const std::string& reason);
  static void FacebookConnected(const std::string& from);
  static void FacebookDiscconnected();

  // ---- Operations that take their arguments and send nothing ----
  static void BoosterUpgraded(const std::string& booster, int cardsUsed);
  static void PvpRewardedCoins(int coins);
  static void PvpMatchEnded(GameMode mode, int result);
  static void SetHighestStagePlayed(const std::string& level, int stage);
  static void SetSelectedTank(const std::string& tank);
  static void SetMidsummerHighestStage(int stage);

  // The attribution event's name ("1000CoinsSpent", "TankUpgraded15Times"); "" for a value
  // outside the enumeration.
  static std::string EventToString(AttributionEvent e, std::optional<int> intArg, const std::string& strArg);
  // Forms the attribution name and sends nothing; the name is kept in `recorded` as an
  // event of that name.
  static void NewAttributionEvent(AttributionEvent e, std::optional<int> intArg = std::nullopt,
                                  const std::string& strArg = "");

  static inline std::deque<Event> recorded;

 private:
  static void Record(std::string name, std::vector<AnalyticsParameter> parameters = {});
  static void Keep(Event event);
};
