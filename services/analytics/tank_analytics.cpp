#include "services/analytics/tank_analytics.h"

#include "core/catalogue/catalogue_records.h"
#include "core/player/player_data_manager.h"
#include "services/sdk/pelmar_ad_client.h"

namespace {
constexpr size_t kKeptEvents = 256;  // the record is for inspection, not a queue
}

std::string TankAnalytics::Event::Get(const std::string& parameter) const {
  for (const auto& [key, value] : parameters)
    if (key == parameter) return value;
  return {};
}

void TankAnalytics::Record(std::string name, std::vector<std::pair<std::string, std::string>> parameters) {
  if (recorded.size() >= kKeptEvents) recorded.erase(recorded.begin());
  recorded.push_back({std::move(name), std::move(parameters)});
}

void TankAnalytics::BoosterCardsRewarded(const std::string& booster, int count) {
  Record("BoosterCardsRewarded", {{"Booster", booster}, {"Count", std::to_string(count)}});
}

void TankAnalytics::BoosterUsed(const std::string& booster) { Record("BoosterUsed", {{"Booster", booster}}); }

void TankAnalytics::BoosterUpgraded(const std::string& /*booster*/, int /*cardsUsed*/) {}

void TankAnalytics::BoughtWithSoftCurrency(const std::string& productType, const std::string& product, int price) {
  Record("BoughtWithSoftCurrency", {{"ProductType", productType},
                                    {"Product", product},
                                    {"Price", std::to_string(price)},
                                    {"RemainingCoins", std::to_string(PlayerDataManager::GetCoins())}});
}

void TankAnalytics::BoughtWithPremiumCurrency(const std::string& productType, const std::string& product, int price) {
  Record("BoughtWithPremiumCurrency", {{"ProductType", productType},
                                       {"Product", product},
                                       {"Price", std::to_string(price)},
                                       {"RemainingGems", std::to_string(PlayerDataManager::GetGems())}});
}

void TankAnalytics::PlayerPromotion(const std::string& rankName) { Record("Promotion", {{"Rank", rankName}}); }

void TankAnalytics::ShareButtonClicked(const std::string& from) { Record("ShareClicked", {{"From", from}}); }

void TankAnalytics::LeveledUpTank(const Tank& tank, int level) {
  Record("LeveledUpTank", {{"Tank", tank.name}, {"Level", std::to_string(level)}});
}

void TankAnalytics::DailyReward(int day, int amount) {
  Record("DailyReward", {{"Day", std::to_string(day)}, {"Gems", std::to_string(amount)}});
}

void TankAnalytics::ReportGameSessionLength(float length) {
  Record("Game Session Length", {{"Length", std::to_string(length)}});
}

void TankAnalytics::PlayerGotKilled(const std::string& killerName, const std::string& tankUsed,
                                    const std::string& level, int stage, int score, int coins) {
  Record("PlayerGotKilled", {{"Killer", killerName},
                             {"Score", std::to_string(score)},
                             {"Coins", std::to_string(coins)},
                             {"TankUsed", tankUsed},
                             {"Level", level},
                             {"Stage", std::to_string(stage)}});
}

void TankAnalytics::StageCleared(const std::string& level, int stage, int score, const std::string& tank) {
  Record("StageCleared",
         {{"Level", level}, {"Stage", std::to_string(stage)}, {"Score", std::to_string(score)}, {"Tank", tank}});
}

void TankAnalytics::ReviveDeclined() { Record("ReviveDeclined"); }
void TankAnalytics::FirstLevelDied() { Record("FirstTime", {{"Progress", "Died"}}); }
void TankAnalytics::FirstLevelRevived() { Record("FirstTime", {{"Progress", "Revived"}}); }
void TankAnalytics::FirstLevelBossStarted() { Record("FirstTime", {{"Progress", "BossStarted"}}); }
void TankAnalytics::FirstLevelBossDefeated() { Record("FirstTime", {{"Progress", "BossDefeated"}}); }
void TankAnalytics::FirstLevelResigned() { Record("FirstTime", {{"Progress", "ResignedToMain"}}); }

void TankAnalytics::FirstLevelFinished() {
  Record("FirstTime", {{"Progress", "LevelFinished"}});
  PelmarAdClient::Instance()->eventLog("Stage", "game", "finish");
}

void TankAnalytics::DesignEvent(const std::string& name) { Record("Design", {{"Name", name}}); }

std::string TankAnalytics::EventToString(AttributionEvent e, std::optional<int> intArg, const std::string& strArg) {
  std::string n = intArg ? std::to_string(*intArg) : std::string();
  switch (e) {
    case AttributionEvent::FirstOpen: return "FirstOpen";
    case AttributionEvent::CoinsSpent: return n + "CoinsSpent";
    case AttributionEvent::GemsSpent: return n + "GemsSpent";
    case AttributionEvent::TankUpgraded: return "TankUpgraded" + n + "Times";
    case AttributionEvent::ShopOpened: return "ShopOpened";
    case AttributionEvent::RatingReached: return n + "RatingReached" + strArg;
    case AttributionEvent::AdsWatched: return n + strArg + "AdsWatched";
    case AttributionEvent::PlatformConnected: return strArg + "Connected";
  }
  return {};
}

void TankAnalytics::NewAttributionEvent(AttributionEvent e, std::optional<int> intArg, const std::string& strArg) {
  Record(EventToString(e, intArg, strArg));
}

void TankAnalytics::CloudRestoreLoaded() { Record("FirstTime", {{"Progress", "CloudLoaded"}}); }
