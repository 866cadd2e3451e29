// The platform game-services manager: the start-up side and the two reports the profile
// makes. It stands in for platform game services this machine does not have: it signs
// in to nothing and records each report, so tests can see what was reported.
#pragma once

#include <functional>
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

  // Signed-in state of the platform's game services and their own screens: stand-ins
  // that record what was asked.
  static bool IsSignedIn() { return signedIn; }
  static void ShowAchievementsUI() { ++achievementsScreensShown; }
  static void ShowLeaderboardsUI() { ++leaderboardsScreensShown; }
  static void ReconnectWithGooglePlay(std::function<void()> onSuccess, std::function<void()> onFailure) {
    (void)onSuccess;
    ++reconnectAttempts;
    if (onFailure) onFailure();  // no platform services on this device: the attempt fails at once
  }
  static inline bool signedIn = false;
  // The platform user's name, the default of the player's arena name.
  static const std::string& UserName() { return userName; }
  static inline std::string userName = "Player";
  // The signed-in platform user's id ("" while none is signed in).
  static inline std::string localUserId;
  // A reconnect is under way; the server client clears it after the cloud check that
  // follows a login.
  static inline bool ReconnectingWithGooglePlay = false;
  static inline int achievementsScreensShown = 0;
  static inline int leaderboardsScreensShown = 0;
  static inline int reconnectAttempts = 0;

  static inline std::vector<AchievementID> reportedAchievements;
  static inline std::vector<std::pair<int, std::string>> reportedHighscores;
};
