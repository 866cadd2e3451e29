/*
 * Turns one event call into a record for each service its flags select, and measures how long a
 * level takes. Init is guarded to run once and logs the first-device event through the same
 * LogEvent path as other callers. The timer is a pair sharing levelStartTime:
 * StartLevelTimeCounter must run before LogEventLevelTime, which bypasses the flags and goes to
 * the ad client's event hook.
 */
#include "services/sdk/pelmar_analytics.h"

#include <map>
#include <string>

#include "core/helpers/date_time.h"
#include "core/player/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"
#include "services/analytics/analytics_services.h"
#include "services/sdk/pelmar_ad_client.h"
#include "core/types/game_mode_text.h"
#include "services/sdk/pelmar_utils.h"

namespace {
// Both ends of the level timer read this clock, and only their difference is used.
int64_t LocalNowMs() { return DateTime::Now().SpecifyKind(DateTimeKind::Unspecified).UnixMs(); }
}  // namespace

void PelmarAnalyticsManager::Init() {
  if (initialized_) return;
  // Set before the work below, so a nested call returns at once; ResetStatics re-arms it.
  initialized_ = true;
  PLog::Log("analytics services started; their records stay on this machine");
  if (engine::Prefs::GetInt(kFirstDeviceKey, 0) == 0) {
    engine::Prefs::SetInt(kFirstDeviceKey, 1);
    LogEvent(PelmarLogType::Unused8, PelmarUtils::isIpad() ? "event_2" : "event_1");
    LogEventToken("");
  }
  std::map<std::string, std::string> defaults;
  StaticOnlineParams::AddInternalParames(defaults);
}

void PelmarAnalyticsManager::LogEvent(int flags, const std::string& name, const std::string& label) {
  if (name.empty()) return;
  // These two bits keep the name alone, without its label. The bits are tested independently: 18
  // (2 + 16) is both remembered here and sent to Events. The 65th remembered name pushes out the
  // first.
  if (flags & (PelmarLogType::Unused8 | PelmarLogType::Unused16)) {
    unrouted.push_back(name);
    if (unrouted.size() > kKeptUnrouted) unrouted.pop_front();
  }
  if (flags & PelmarLogType::Event)
    AnalyticsServices::Send({AnalyticsService::Events, name, label, {}});
  // Design and Attribution get one joined string with no separator, so "level" with label "3"
  // becomes "level3"; Events above keeps the label in its own field.
  if (flags & PelmarLogType::Design)
    AnalyticsServices::Send({AnalyticsService::Design, label.empty() ? name : name + label, "", {}});
  if (flags & PelmarLogType::Attribution)
    AnalyticsServices::Send({AnalyticsService::Attribution, label.empty() ? name : name + label, "", {}});
}

void PelmarAnalyticsManager::LogEventToken(const std::string& token) {
  if (token.empty()) return;
  AnalyticsServices::Send({AnalyticsService::Attribution, token, "", {}});
}

void PelmarAnalyticsManager::StartLevelTimeCounter() { levelStartTime = LocalNowMs(); }

void PelmarAnalyticsManager::LogEventLevelTime() {
  // The start is not cleared, so a second call measures from the same start. A start of 1000 and a
  // reading of 4500 give {"time":"3500"}.
  int64_t ms = LocalNowMs() - levelStartTime;
  std::string extra = "{\"time\":\"" + std::to_string(ms) + "\"}";
  PelmarAdClient::Instance()->eventLog("Stage", GameModeToString(PlayerDataManager::SelectedGameMode),
                                       "levelTime", extra);
}
