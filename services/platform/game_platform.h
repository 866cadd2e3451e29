// The device platform's game services as the game sees them: a signed-in user, a
// sign-in and sign-out, leaderboard scores and achievements, and the platform's own
// screens of both. PlatformManager is the game's front for one of these.
#pragma once

#include <string>
#include <utility>
#include <vector>

class GamePlatform {
 public:
  virtual ~GamePlatform() = default;
  virtual bool IsSignedIn() const = 0;
  // The signed-in user's id and name ("" while nobody is signed in).
  virtual std::string UserId() const = 0;
  virtual std::string UserName() const = 0;
  // Asks the platform to sign the user in; true when a user is signed in afterwards.
  virtual bool SignIn() = 0;
  virtual void SignOut() = 0;
  virtual void ReportScore(int score, const std::string& leaderboardId) = 0;
  virtual void ReportAchievement(const std::string& achievementId) = 0;
  virtual void ShowAchievements() = 0;
  virtual void ShowLeaderboards() = 0;
};

// A platform whose answers a test sets and whose calls it reads back.
class ScriptedPlatform : public GamePlatform {
 public:
  bool signedIn = false;
  bool signInSucceeds = false;  // what the next SignIn does
  std::string userId;
  std::string userName = "Player";
  int signInRequests = 0;
  int achievementsScreensShown = 0;
  int leaderboardsScreensShown = 0;
  std::vector<std::string> achievements;
  std::vector<std::pair<int, std::string>> scores;

  bool IsSignedIn() const override { return signedIn; }
  std::string UserId() const override { return signedIn ? userId : std::string(); }
  std::string UserName() const override { return userName; }
  bool SignIn() override {
    ++signInRequests;
    if (signInSucceeds) signedIn = true;
    return signedIn;
  }
  void SignOut() override { signedIn = false; }
  void ReportScore(int score, const std::string& id) override { scores.emplace_back(score, id); }
  void ReportAchievement(const std::string& id) override { achievements.push_back(id); }
  void ShowAchievements() override { ++achievementsScreensShown; }
  void ShowLeaderboards() override { ++leaderboardsScreensShown; }
  // Back to a signed-out platform that has seen nothing.
  void Clear() { *this = ScriptedPlatform(); }
};
