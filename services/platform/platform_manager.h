// The platform game-services manager. This is the start-up side and the two reports the
// profile makes; sign-in and the real reports come with the online services. Until then
// the reports are only recorded, so tests can see what was reported.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/startup/manager.h"
#include "core/types/shared_types.h"

class PlatformManager : public Manager<PlatformManager> {
 public:
  void Initialize() { instance = this; IsInitialized = true; }
  static inline bool IsInitialized = false;

  // Reports the achievement as complete; None is never reported.
  static void ReportAchievement(AchievementID id) {
    if (id != AchievementID::None) reportedAchievements.push_back(id);
  }
  // Reports a score to the platform leaderboard with that id text.
  static void ReportHighscore(int score, const std::string& id) { reportedHighscores.emplace_back(score, id); }

  static inline std::vector<AchievementID> reportedAchievements;
  static inline std::vector<std::pair<int, std::string>> reportedHighscores;
};
