// The platform's achievement id texts, one per AchievementID. Some of the texts begin
// with a blank; Reported gives the text a report sends, without blanks around it.
#pragma once

#include <string>

#include "core/types/shared_types.h"

class TankAchievement {
 public:
  static constexpr int Count = 34;
  // The id text as listed; "" for None and for a value outside the list.
  static const std::string& GetAchievement(AchievementID id);
  // The id text without leading or trailing blanks.
  static std::string Reported(AchievementID id);
};
