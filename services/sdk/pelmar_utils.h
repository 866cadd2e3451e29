// The publisher's small utilities: the time stamps of the ad placements, the remote
// parameters (whose defaults are all there is: no remote value ever replaces one), the
// video placement record and the log with its "[Pelmar]->" prefix.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/helpers/date_time.h"

struct PelmarOnlineParam {
  std::string Key;
  std::string DefaultValue;
};

class PelmarUtils {
 public:
  // Milliseconds since 1970-01-01 UTC of a date (a local or unspecified date is taken
  // as local time).
  static int64_t ConvertDateTimeInt(DateTime time);
  // The UTC date of a text of decimal milliseconds since 1970-01-01 UTC; false (out
  // untouched) when the text is no such number.
  static bool GetTime(const std::string& timeStamp, DateTime& out);
  static bool IsCN() { return true; }
  static bool isIpad();
  static std::string OnlineParametersString(const PelmarOnlineParam& param) { return param.DefaultValue; }
  // The default as a whole number, 0 when it is none.
  static int OnlineParametersInt(const PelmarOnlineParam& param);

  // Device preference: the number of rating prompts seen on this device.
  static constexpr const char* kReviewedKey = "Pelmar_REVIEWED";
  // A rating prompt was shown: the first on this device makes the first-rating event
  // "event_3" (flag 8) and its empty attribution token; every one counts.
  static void OnReviewed();
};

class StaticOnlineParams {
 public:
  static inline const PelmarOnlineParam GMG_SWITCH{"gmg_switch", "off"};
  static inline const PelmarOnlineParam CROSS_SWITCH{"cross_switch", "off"};
  static inline const PelmarOnlineParam CROSS_URL{"cross_param", ""};
  static inline const PelmarOnlineParam GET_MOREGAMES{"getmoregames", "1"};
  static inline const PelmarOnlineParam Advrecovery{"Advrecovery", "7"};
  static inline bool nativeAdSwitchOnFlag = false;

  static std::string getNativeAdSwitch_DefaultValue() { return nativeAdSwitchOnFlag ? "on" : "off"; }
  static void AddInternalParames(std::map<std::string, std::string>& params);
};

// The analytics names of one rewarded video's click, show and reward.
struct PelmarVideoPlace {
  PelmarVideoPlace(std::string click, std::string show, std::string reward)
      : ClickPlace(std::move(click)), ShowPlace(std::move(show)), RewardPlace(std::move(reward)) {}
  std::string ClickPlace;
  std::string ShowPlace;
  std::string RewardPlace;
};

class PLog {
 public:
  static constexpr const char* kPrefix = "[Pelmar]->";
  static void Log(const std::string& text);
  static void LogWarning(const std::string& text);
  static void LogError(const std::string& text);
};
