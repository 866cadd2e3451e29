/*
 * Turns game events into named records with typed parameters. The methods that go through Record
 * send a copy to AnalyticsServices, which logs it, and keep another in this class's own recorded
 * list. DesignEvent keeps a differently shaped copy from the one it sends, and NewAttributionEvent
 * only keeps. The two recorded lists are therefore not interchangeable when looking for an event.
 */
#include "services/analytics/tank_analytics.h"

#include "core/catalogue/catalogue_records.h"
#include "core/player/player_data_manager.h"
#include "core/types/shared_types.h"
#include "services/sdk/pelmar_ad_client.h"

// Drops the oldest event once 256 are held, so the 257th pushes out the first.
void TankAnalytics::Keep(Event event) {
  if (recorded.size() >= kKeptEvents) recorded.pop_front();
  recorded.push_back(std::move(event));
}

void TankAnalytics::Record(std::string name, std::vector<AnalyticsParameter> parameters) {
  Event e{AnalyticsService::Engine, std::move(name), "", std::move(parameters)};
  // Send gets a copy and has to come before the move; the other way round it would send an emptied
  // event.
  AnalyticsServices::Send(e);
  Keep(std::move(e));
}

void TankAnalytics::BoosterCardsRewarded(const std::string& booster, int count) {
  Record("BoosterCardsRewarded", {{"Booster", booster}, {"Count", count}});
}

void TankAnalytics::TankCardsRewarded(const std::string& tankId, int count) {
  Record("TankCardsRewarded", {{"Tank", tankId}, {"Count", count}});
}

void TankAnalytics::BoosterUsed(const std::string& booster) { Record("BoosterUsed", {{"Booster", booster}}); }

// The balance is read during this call, so RemainingCoins leaves out the price only if the caller
// has already taken it.
void TankAnalytics::BoughtWithSoftCurrency(const std::string& productType, const std::string& product, int price) {
  Record("BoughtWithSoftCurrency", {{"ProductType", productType},
                                    {"Product", product},
                                    {"Price", price},
                                    {"RemainingCoins", PlayerDataManager::GetCoins()}});
}

// Works as the coin purchase does but reads the gem balance, so the same order of payment and call
// matters.
void TankAnalytics::BoughtWithPremiumCurrency(const std::string& productType, const std::string& product, int price) {
  Record("BoughtWithPremiumCurrency", {{"ProductType", productType},
                                       {"Product", product},
                                       {"Price", price},
                                       {"RemainingGems", PlayerDataManager::GetGems()}});
}

void TankAnalytics::BoughtWithVideoAd(const std::string& product) {
  Record("BoughtWithVideoAd", {{"Product", product}, {"RemainingCoins", PlayerDataManager::GetCoins()}});
}

// The rarity is stored as its enum number, unlike the currency in BoughtDailyOffer, which is
// stored as text. Renumbering the enum would change what the records mean.
void TankAnalytics::BoughtChest(Rarity rarity) { Record("BoughtChest", {{"Chest", static_cast<int>(rarity)}}); }

void TankAnalytics::BoughtDailyOffer(const Tank& tank, int amount, int price, int currentLevel,
                                     CurrencyType currency) {
  Record("BoughtDailyOffer", {{"Product", "tankCards"},
                              {"Tank", tank.name},
                              {"Amount", amount},
                              {"Price", price},
                              {"Currency", std::string(EnumName(currency))},
                              {"Level", currentLevel}});
  // One offer leaves two records, the purchase first. The purchase holds the tank's name under
  // "Tank" and this one holds its id under the same key, so the two values cannot simply be
  // compared.
  TankCardsRewarded(tank.id, amount);
}

void TankAnalytics::PlayerPromotion(const std::string& rankName) { Record("Promotion", {{"Rank", rankName}}); }

void TankAnalytics::ShareButtonClicked(const std::string& from) { Record("ShareClicked", {{"From", from}}); }

// Uses the tank's name, as BoughtDailyOffer does, not the id that TankCardsRewarded stores.
void TankAnalytics::LeveledUpTank(const Tank& tank, int level) {
  Record("LeveledUpTank", {{"Tank", tank.name}, {"Level", level}});
}

void TankAnalytics::DailyReward(int day, int amount) { Record("DailyReward", {{"Day", day}, {"Gems", amount}}); }

void TankAnalytics::Play(const std::string& level, const std::string& selectedTank) {
  Record("Play", {{"Level", level}, {"SelectedTank", selectedTank}});
}

// The recorded name contains spaces, so a search for the method's name will not find it.
void TankAnalytics::ReportGameSessionLength(float length) { Record("Game Session Length", {{"Length", length}}); }

void TankAnalytics::PlayerGotKilled(const std::string& killerName, const std::string& tankUsed,
                                    const std::string& level, int stage, int score, int coins) {
  // The stage is sent as text while score and coins stay numbers, so stage 3 appears in the JSON
  // line as "Stage":"3" but a score of 120 as "Score":120. StageCleared does the same.
  Record("PlayerGotKilled", {{"Killer", killerName},
                             {"Score", score},
                             {"Coins", coins},
                             {"TankUsed", tankUsed},
                             {"Level", level},
                             {"Stage", std::to_string(stage)}});
}

void TankAnalytics::StageCleared(const std::string& level, int stage, int score, const std::string& tank) {
  Record("StageCleared", {{"Level", level}, {"Stage", std::to_string(stage)}, {"Score", score}, {"Tank", tank}});
}

// Record's default empty list applies here, and JsonLine then writes no "parameters" member at
// all.
void TankAnalytics::ReviveDeclined() { Record("ReviveDeclined"); }
// The first-time steps share the name "FirstTime" and differ only in "Progress", so that value
// must be read to tell them apart. The literal needs AnalyticsParameter's const char* constructor:
// without it the pointer would convert to bool and be stored as true.
void TankAnalytics::PrivacyPolicyShown() { Record("FirstTime", {{"Progress", "PrivacyPolicySeen"}}); }
void TankAnalytics::PrivacyPolicyAgreed() { Record("FirstTime", {{"Progress", "PrivacyPolicyAccepted"}}); }
void TankAnalytics::CloudRestoreLoaded() { Record("FirstTime", {{"Progress", "CloudLoaded"}}); }
void TankAnalytics::FirstLevelDied() { Record("FirstTime", {{"Progress", "Died"}}); }
void TankAnalytics::FirstLevelRevived() { Record("FirstTime", {{"Progress", "Revived"}}); }
void TankAnalytics::FirstLevelBossStarted() { Record("FirstTime", {{"Progress", "BossStarted"}}); }
void TankAnalytics::FirstLevelBossDefeated() { Record("FirstTime", {{"Progress", "BossDefeated"}}); }
void TankAnalytics::FirstLevelResigned() { Record("FirstTime", {{"Progress", "ResignedToMain"}}); }

void TankAnalytics::FirstLevelFinished() {
  Record("FirstTime", {{"Progress", "LevelFinished"}});
  // This step is also passed to the ad client's event log, which the other first-time steps do not
  // do.
  PelmarAdClient::Instance()->eventLog("Stage", "game", "finish");
}

void TankAnalytics::DesignEvent(const std::string& name) {
  // The service gets the design name as the record's own name, while the kept copy is called
  // "Design" and carries it in "Name". For "finish:x", look for "finish:x" in AnalyticsServices,
  // but for "Design" with Get("Name") here.
  AnalyticsServices::Send({AnalyticsService::Design, name, "", {}});
  Keep({AnalyticsService::Design, "Design", "", {{"Name", name}}});
}

void TankAnalytics::CrossPromoDownloadPressed(const std::string& appName) {
  Record("CrossPromoDownloadPressed", {{"Name", appName}});
}
void TankAnalytics::CrossPromoTrailerPressed(const std::string& appName) {
  Record("CrossPromoTrailerPressed", {{"Name", appName}});
}
void TankAnalytics::CrossPromoShown() { Record("CrossPromoShown"); }
void TankAnalytics::CrossPromoClicked() { Record("CrossPromoClicked"); }
void TankAnalytics::InterstitialClicked() { Record("InterstitialClicked"); }
void TankAnalytics::InterstitialShown() { Record("InterstitialShown"); }
void TankAnalytics::AppStartReason(const std::string& reason) { Record("AppStartReason", {{"Reason", reason}}); }
void TankAnalytics::FacebookConnected(const std::string& from) { Record("FacebookConnected", {{"From", from}}); }
void TankAnalytics::FacebookDiscconnected() { Record("FacebookDisconnected"); }

// The body is empty, yet LinkProfileAnalytics attaches this function to the booster upgrade event,
// so its signature has to keep matching that event.
void TankAnalytics::BoosterUpgraded(const std::string&, int) {}
void TankAnalytics::PvpRewardedCoins(int) {}
void TankAnalytics::SetHighestStagePlayed(const std::string&, int) {}
void TankAnalytics::SetSelectedTank(const std::string&) {}
void TankAnalytics::SetMidsummerHighestStage(int) {}

std::string TankAnalytics::EventToString(AttributionEvent e, std::optional<int> intArg, const std::string& strArg) {
  // Without a number n is empty and the name simply lacks it: CoinsSpent gives "CoinsSpent" and
  // TankUpgraded gives "TankUpgradedTimes".
  std::string n = intArg ? std::to_string(*intArg) : std::string();
  switch (e) {
    case AttributionEvent::FirstOpen: return "FirstOpen";
    case AttributionEvent::CoinsSpent: return n + "CoinsSpent";
    case AttributionEvent::GemsSpent: return n + "GemsSpent";
    case AttributionEvent::TankUpgraded: return "TankUpgraded" + n + "Times";
    case AttributionEvent::ShopOpened: return "ShopOpened";
    // The number leads and the text ends the name: 5 and "Gold" give "5RatingReachedGold".
    // AdsWatched puts both in front, so 10 and "Video" give "10VideoAdsWatched".
    case AttributionEvent::RatingReached: return n + "RatingReached" + strArg;
    case AttributionEvent::AdsWatched: return n + strArg + "AdsWatched";
    case AttributionEvent::PlatformConnected: return strArg + "Connected";
  }
  return {};
}

void TankAnalytics::NewAttributionEvent(AttributionEvent e, std::optional<int> intArg, const std::string& strArg) {
  // Bypasses AnalyticsServices, so the name appears neither in the log file nor in SentTo. It is
  // part of the event's name, not a parameter, so Get cannot return the number.
  Keep({AnalyticsService::Attribution, EventToString(e, intArg, strArg), "", {}});
}
