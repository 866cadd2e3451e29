// The desktop's own game services: a local account that is signed in once the player
// signs in from the settings, with best scores and completed achievements kept in
// "platform.json" in the game's data folder. A damaged file is logged and read as a
// signed-out account with no records; it is kept aside before it is written again.
#pragma once

#include <map>
#include <set>
#include <string>

#include "services/platform/game_platform.h"

class LocalPlatform : public GamePlatform {
 public:
  static constexpr const char* kFileName = "platform.json";
  static constexpr const char* kUserName = "Player";

  LocalPlatform();

  bool IsSignedIn() const override { return signedIn_; }
  std::string UserId() const override { return signedIn_ ? userId_ : std::string(); }
  std::string UserName() const override { return kUserName; }
  bool SignIn() override;
  void SignOut() override;
  void ReportScore(int score, const std::string& leaderboardId) override;
  void ReportAchievement(const std::string& achievementId) override;
  void ShowAchievements() override;
  void ShowLeaderboards() override;

  int BestScore(const std::string& leaderboardId) const;
  bool HasAchievement(const std::string& achievementId) const { return achievements_.count(achievementId) > 0; }

 private:
  void Read();
  void Write();
  bool signedIn_ = false;
  std::string userId_;
  std::map<std::string, int> scores_;
  std::set<std::string> achievements_;
};
