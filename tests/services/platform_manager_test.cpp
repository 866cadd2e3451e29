// The platform front over a scripted platform, and the desktop's local platform.
#include <gtest/gtest.h>

#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "services/platform/local_platform.h"
#include "services/platform/platform_manager.h"
#include "services/platform/tank_achievement.h"
#include "core/types/tank_leaderboard.h"
#include "tests/support/harness.h"

namespace {

// Runs the platform front against a scripted platform that records requests, scores and
// achievements, and runs the local platform against its file. Tests set the scripted answers
// first, then call PlatformManager's static methods or Start, and read the record. The scripted
// platform is reached through a static accessor and lives on between tests, so it is cleared
// before and after each one.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform().Clear(); }
  void TearDown() override {
    Platform().Clear();
    PlatformManager::SetPlatform(nullptr);
    PlatformManager::ReconnectingWithGooglePlay = false;
  }
  static ScriptedPlatform& Platform() { return PlatformManager::Scripted(); }
  // Adds a new manager on each call, so a table can start several within one game.
  PlatformManager* Start() {
    auto manager = engine::GameObject::Create("PlatformManager")->AddComponent<PlatformManager>();
    manager->Initialize();
    return manager;
  }
  testing_support::TestGame game;
};

TEST_F(PlatformTest, StartAsksForASilentSignInOnlyWithoutARememberedSignOut) {
  struct Case {
    int explicitSignOut, noSocialPlatform;
    bool asked;
  };
  // Either remembered flag alone is enough to hold back the silent sign-in.
  const Case cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {1, 1, false}};
  for (const Case& c : cases) {
    // Resets the request count; otherwise the second case, which expects 0, would still see the
    // first case's request.
    Platform().Clear();
    engine::Prefs::SetInt("explicitSignOut", c.explicitSignOut);
    engine::Prefs::SetInt("noSocialPlatform", c.noSocialPlatform);
    Start();
    // No frame has run since Start, so the request has to be made during Initialize.
    EXPECT_EQ(Platform().signInRequests, c.asked ? 1 : 0) << c.explicitSignOut << c.noSocialPlatform;
  }
}

TEST_F(PlatformTest, AchievementsGoOutTrimmedAndOnlyWhileSignedInScoresAlways) {
  // No manager has been started here: reporting works through the static methods alone.
  PlatformManager::ReportAchievement(AchievementID::Corporal);
  PlatformManager::ReportHighscore(40, TankLeaderboard::GetLeaderboard(LeaderboardID::Adventure));
  EXPECT_TRUE(Platform().achievements.empty()) << "signed out: no achievement";
  ASSERT_EQ(Platform().scores.size(), 1u) << "signed out: the score still goes out";
  EXPECT_EQ(Platform().scores[0].second, "GPGSIds.leaderboard_adventure");

  Platform().signedIn = true;
  // None is dropped even while signed in; the list below holds only the two real ids.
  PlatformManager::ReportAchievement(AchievementID::None);
  PlatformManager::ReportAchievement(AchievementID::MajorGeneral);
  PlatformManager::ReportAchievement(AchievementID::Colonel);
  EXPECT_EQ(Platform().achievements,
            (std::vector<std::string>{"GPGSIds.achievement_major_general", "GPGSIds.achievement_colonel"}));
  // The table entry itself starts with a blank, so the trimming happens on the way out.
  EXPECT_EQ(TankAchievement::GetAchievement(AchievementID::MajorGeneral), " GPGSIds.achievement_major_general");
}

TEST_F(PlatformTest, EveryListedAchievementIdIsReportedWithoutBlanks) {
  for (int i = 1; i < TankAchievement::Count; ++i) {
    std::string id = TankAchievement::Reported(static_cast<AchievementID>(i));
    // An assertion, because front and back on an empty string are undefined.
    ASSERT_FALSE(id.empty()) << i;
    EXPECT_NE(id.front(), ' ') << id;
    EXPECT_NE(id.back(), ' ') << id;
  }
  // A value outside the table gives an empty id instead of reading past its end.
  EXPECT_EQ(TankAchievement::GetAchievement(static_cast<AchievementID>(99)), "");
}

TEST_F(PlatformTest, ReconnectRunsOneCallbackAndRecordsTheOutcome) {
  struct Case {
    bool succeeds, withFailure;
    int explicitSignOut;
    // The first two say which callback is expected to run, the last what the reconnecting flag
    // should hold afterwards.
    bool success, failure, reconnecting;
  };
  const Case cases[] = {
      {true, true, 0, true, false, true},  // the server client clears it after its cloud check
      {false, true, 1, false, true, false},
      {false, false, 1, false, false, false},
  };
  for (const Case& c : cases) {
    Platform().Clear();
    PlatformManager::ReconnectingWithGooglePlay = false;
    // 5 is neither outcome, so a reconnect that records nothing leaves it and fails the check for
    // 0 or 1.
    engine::Prefs::SetInt("explicitSignOut", 5);
    Platform().signInSucceeds = c.succeeds;
    bool success = false, failure = false;
    // The outcome is checked without running a frame, so the callbacks have to run before this
    // call returns. The last case passes an empty function, which must not be called when the
    // sign-in fails.
    PlatformManager::ReconnectWithGooglePlay([&] { success = true; },
                                             c.withFailure ? std::function<void()>([&] { failure = true; }) : nullptr);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(engine::Prefs::GetInt("explicitSignOut", 5), c.explicitSignOut);
    EXPECT_EQ(PlatformManager::ReconnectingWithGooglePlay, c.reconnecting);
  }
}

TEST_F(PlatformTest, ASignOutSeenDuringTheRunIsRemembered) {
  Platform().signedIn = true;
  PlatformManager* manager = Start();
  // This frame sees the user signed in, which is stored as 0 and remembered in the manager; the
  // later change is noticed against that.
  game.RunFrames(1);
  EXPECT_EQ(engine::Prefs::GetInt("noSocialPlatform", -1), 0);
  EXPECT_TRUE(manager->localUserWasAuthenticated);
  Platform().signedIn = false;
  game.RunFrames(1);
  // The default of -1 keeps a missing key apart from a stored 0.
  EXPECT_EQ(engine::Prefs::GetInt("noSocialPlatform", -1), 1);
}

TEST_F(PlatformTest, TheLocalPlatformKeepsItsAccountBestScoresAndAchievementsInItsFile) {
  {
    // The inner scope destroys this object, so what the second one reports has to come from the
    // file.
    LocalPlatform local;
    EXPECT_FALSE(local.IsSignedIn());
    EXPECT_EQ(local.UserId(), "");
    EXPECT_TRUE(local.SignIn());
    local.ReportScore(70, "GPGSIds.leaderboard_desert_assault");
    // The lower second score must not replace the 70.
    local.ReportScore(30, "GPGSIds.leaderboard_desert_assault");
    local.ReportAchievement("GPGSIds.achievement_corporal");
  }
  LocalPlatform again;
  EXPECT_TRUE(again.IsSignedIn());
  EXPECT_FALSE(again.UserId().empty());
  EXPECT_EQ(again.BestScore("GPGSIds.leaderboard_desert_assault"), 70);
  EXPECT_TRUE(again.HasAchievement("GPGSIds.achievement_corporal"));
  again.SignOut();
  // A third object reads the file while the second is still alive, so signing out has to save at
  // once and not on destruction.
  EXPECT_FALSE(LocalPlatform().IsSignedIn());
}

TEST_F(PlatformTest, ADamagedLocalFileIsKeptAsideAndASignedOutAccountStarts) {
  // JSON cut off in the middle of a value, as an interrupted write could leave it.
  ASSERT_TRUE(engine::Files::Write(LocalPlatform::kFileName, "{\"signedIn\": tr").ok);
  LocalPlatform local;
  EXPECT_FALSE(local.IsSignedIn());
  // The unreadable file is kept under a new name, so its contents are not lost when a fresh
  // account is saved.
  EXPECT_TRUE(engine::Files::Exists("platform.json.damaged"));
}

}  // namespace
