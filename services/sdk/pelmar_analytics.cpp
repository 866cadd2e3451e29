#include "services/sdk/pelmar_analytics.h"

#include <string>

#include "battle/controller/tank_game.h"
#include "core/helpers/date_time.h"
#include "core/player/player_data_manager.h"
#include "engine/storage/preferences.h"
#include "services/sdk/pelmar_ad_client.h"

namespace {
constexpr int kLastCountedSuccess = 9;
int64_t LocalNowMs() { return DateTime::Now().SpecifyKind(DateTimeKind::Unspecified).UnixMs(); }
}  // namespace

void PelmarAnalyticsManager::StartLevelTimeCounter() { levelStartTime = LocalNowMs(); }

void PelmarAnalyticsManager::LogEventLevelTime() {
  int64_t ms = LocalNowMs() - levelStartTime;
  std::string extra = "{\"time\":\"" + std::to_string(ms) + "\"}";
  PelmarAdClient::Instance()->eventLog("Stage", TankGame::GameModeToString(PlayerDataManager::SelectedGameMode),
                                       "levelTime", extra);
}

void PelmarAdManager::AddLevelSuccessCount() {
  int n = engine::Prefs::GetInt(kLevelSuccessCount, 0);
  if (n < 0) return;
  engine::Prefs::SetInt(kLevelSuccessCount, n < kLastCountedSuccess ? n + 1 : -1);
}
