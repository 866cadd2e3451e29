#include "services/sdk/pelmar_analytics.h"

#include <string>

#include "core/helpers/date_time.h"
#include "core/player/player_data_manager.h"
#include "engine/storage/preferences.h"
#include "services/sdk/pelmar_ad_client.h"
#include "core/types/game_mode_text.h"

namespace {
constexpr int kLastCountedSuccess = 9;
int64_t LocalNowMs() { return DateTime::Now().SpecifyKind(DateTimeKind::Unspecified).UnixMs(); }
}  // namespace

void PelmarAnalyticsManager::StartLevelTimeCounter() { levelStartTime = LocalNowMs(); }

void PelmarAnalyticsManager::LogEventLevelTime() {
  int64_t ms = LocalNowMs() - levelStartTime;
  std::string extra = "{\"time\":\"" + std::to_string(ms) + "\"}";
  PelmarAdClient::Instance()->eventLog("Stage", GameModeToString(PlayerDataManager::SelectedGameMode),
                                       "levelTime", extra);
}

void PelmarAdManager::AddLevelSuccessCount() {
  int n = engine::Prefs::GetInt(kLevelSuccessCount, 0);
  if (n < 0) return;
  engine::Prefs::SetInt(kLevelSuccessCount, n < kLastCountedSuccess ? n + 1 : -1);
}
