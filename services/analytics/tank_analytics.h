// The game's analytics events. No analytics service is reached from this machine: each
// event is recorded (name and parameters as texts), so tests and the headless runner can
// see what would have been sent.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Tank;
enum class GameMode : int;
enum class MatchResult : int;

class TankAnalytics {
 public:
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

  struct Event {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
    // The parameter's value, or "" when the event has none of that name.
    std::string Get(const std::string& parameter) const;
  };

  static void BoosterCardsRewarded(const std::string& booster, int count);
  // The player's tank fired its booster.
  static void BoosterUsed(const std::string& booster);
  static void BoosterUpgraded(const std::string& booster, int cardsUsed);  // sends nothing
  static void BoughtWithSoftCurrency(const std::string& productType, const std::string& product, int price);
  static void BoughtWithPremiumCurrency(const std::string& productType, const std::string& product, int price);
  static void LeveledUpTank(const Tank& tank, int level);
  // The profile paid the daily bonus of this day (1 for the first), single or doubled.
  static void DailyReward(int day, int amount);
  // A first-time player's profile was restored from the cloud copy.
  static void CloudRestoreLoaded();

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
  // The pause menu's return to the main menu of a first-time player.
  static void FirstLevelResigned();
  // Arena and event matches. PvpMatchEnded sends nothing.
  static void PvpMatchEnded(GameMode mode, int result);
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

  // The attribution event's name ("1000CoinsSpent", "TankUpgraded15Times"); "" for a value
  // outside the enumeration.
  static std::string EventToString(AttributionEvent e, std::optional<int> intArg, const std::string& strArg);
  // Forms the attribution name; nothing is sent. Recorded as an event of that name.
  static void NewAttributionEvent(AttributionEvent e, std::optional<int> intArg = std::nullopt,
                                  const std::string& strArg = "");

  static inline std::vector<Event> recorded;

 private:
  static void Record(std::string name, std::vector<std::pair<std::string, std::string>> parameters = {});
};
