/*
 * Converts time stamps, reads the parameter defaults, checks the device model and counts rating
 * prompts for the rest of the SDK code. The parsers check their text completely before converting
 * it, so malformed input yields false or 0 instead of an exception. OnReviewed reports through
 * PelmarAnalyticsManager, whose Init in turn calls isIpad and AddInternalParames from here.
 */
#include "services/sdk/pelmar_utils.h"

#include <algorithm>
#include <cctype>

#include "core/helpers/helper_hooks.h"
#include "engine/core/log.h"
#include "engine/storage/preferences.h"
#include "services/sdk/pelmar_analytics.h"

int64_t PelmarUtils::ConvertDateTimeInt(DateTime time) {
  // A date already in UTC must skip the conversion, or the local offset would be applied to it.
  DateTime utc = time.Kind() == DateTimeKind::Utc ? time : time.ToUniversalTime();
  return utc.SpecifyKind(DateTimeKind::Utc).UnixMs();
}

bool PelmarUtils::GetTime(const std::string& timeStamp, DateTime& out) {
  // Eighteen characters always fit in int64_t, whose maximum has 19 digits, so stoll below cannot
  // overflow. A minus sign uses up one of the 18.
  if (timeStamp.empty() || timeStamp.size() > 18) return false;
  size_t start = timeStamp[0] == '-' ? 1 : 0;
  // Refuses a lone "-", which has no digit for stoll to read.
  if (start == timeStamp.size()) return false;
  for (size_t i = start; i < timeStamp.size(); ++i)
    if (timeStamp[i] < '0' || timeStamp[i] > '9') return false;
  out = DateTime::FromUnixMs(std::stoll(timeStamp), DateTimeKind::Utc);
  return true;
}

bool PelmarUtils::isIpad() {
  const auto& model = HelperHooks::Get().deviceModel;
  if (!model) return false;
  std::string name = model();
  // The unsigned char parameter matters: tolower is undefined for negative char values. "iPad7,5"
  // becomes "ipad7,5" and matches.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find("ipad") != std::string::npos;
}

void StaticOnlineParams::AddInternalParames(std::map<std::string, std::string>& params) {
  for (const PelmarOnlineParam* p : {&GMG_SWITCH, &CROSS_URL, &GET_MOREGAMES, &Advrecovery})
    params[p->Key] = p->DefaultValue;
}

int PelmarUtils::OnlineParametersInt(const PelmarOnlineParam& param) {
  const std::string& s = param.DefaultValue;
  // Nine digits at most keep the value within int (999999999 is below 2147483647). "7" gives 7;
  // "off", "-1" and "" give 0.
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(s);
}

void PelmarUtils::OnReviewed() {
  int seen = engine::Prefs::GetInt(kReviewedKey, 0);
  // Tested on the count from before this prompt, so the event goes with the change from 0 to 1
  // only.
  if (seen == 0) {
    PelmarAnalyticsManager::LogEvent(PelmarLogType::Unused8, "event_3");
    PelmarAnalyticsManager::LogEventToken("");
  }
  engine::Prefs::SetInt(kReviewedKey, seen + 1);
}

void PLog::Log(const std::string& text) { engine::Log::Info(kPrefix + text); }
void PLog::LogWarning(const std::string& text) { engine::Log::Warning(kPrefix + text); }
void PLog::LogError(const std::string& text) { engine::Log::Error(kPrefix + text); }
