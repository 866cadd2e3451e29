// The game's front for the platform's game services (a GamePlatform): at start it asks
// for a silent sign-in unless the device remembers a sign-out, it tracks on the device
// whether the player was signed in, reports best scores and completed achievements, and
// offers the reconnect of the settings, the side bar and the cloud-save popup, which
// connects the server account to the platform account once signed in.
//
// Device preferences: "explicitSignOut" 1 after a sign-in that ended without success or
// an explicit sign-out, 0 after a successful one; "noSocialPlatform" 1 once the user
// was seen signed in and then signed out during a run, 0 while signed in. Either at 1
// keeps the next start from asking for a silent sign-in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/startup/manager.h"
#include "core/types/shared_types.h"
#include "services/platform/game_platform.h"

class PlatformManager : public Manager<PlatformManager> {
 public:
  void Initialize();
  static inline bool IsInitialized = false;

  // The platform in use; a signed-out scripted one until the game installs its own.
  static GamePlatform& Platform();
  static void SetPlatform(std::shared_ptr<GamePlatform> platform);  // nullptr: back to the scripted one
  // The built-in scripted platform (what tests set and read when they installed none).
  static ScriptedPlatform& Scripted();

  // Reports the achievement as complete while signed in, by its id text without the
  // blanks some ids begin with; None is never reported.
  static void ReportAchievement(AchievementID id);
  // Reports a score to the leaderboard with that id text, signed in or not.
  static void ReportHighscore(int score, const std::string& id);

  static bool IsSignedIn() { return Platform().IsSignedIn(); }
  static void ShowAchievementsUI() { Platform().ShowAchievements(); }
  static void ShowLeaderboardsUI() { Platform().ShowLeaderboards(); }
  // The platform user's name, the default of the player's arena name.
  static std::string UserName() { return Platform().UserName(); }
  // The signed-in platform user's id ("" while none is signed in).
  static std::string LocalUserId() { return Platform().UserId(); }

  // Signs in; when signed in afterwards "explicitSignOut" = 0, the server account is
  // connected to the platform account and onSuccess runs, else onFailure runs (without
  // one, a failure only records "explicitSignOut" = 1).
  static void ReconnectWithGooglePlay(std::function<void()> onSuccess, std::function<void()> onFailure);
  // A sign-in asked for by the player, with no caller waiting for it.
  static void AuthenticateExplicit();
  // Signs the platform user out (the profile records the explicit sign-out).
  static void SignOut();
  // A reconnect is under way; the server client clears it after the cloud check that
  // follows a login.
  static inline bool ReconnectingWithGooglePlay = false;
  // The platform user was seen signed in during this run.
  bool localUserWasAuthenticated = false;

 protected:
  void Update() override;

 private:
  static void AuthenticateInternal(std::function<void()> after, bool afterNeedsSuccess);
  static bool DoAuthenticate(std::function<void()> after, bool afterNeedsSuccess);
};
