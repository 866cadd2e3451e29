/*
 * Forwards the game's calls to the installed platform, or to the built-in scripted one, and keeps
 * the sign-in preferences in step. Sign-ins meet in DoAuthenticate, which takes the platform's
 * answer at once and runs the completion before it returns. Update then watches the signed-in
 * state, so a sign-out from elsewhere is noticed too.
 */
#include "services/platform/platform_manager.h"

#include "engine/core/log.h"
#include "engine/storage/preferences.h"
#include "services/backend/backend_manager.h"
#include "services/platform/tank_achievement.h"

namespace {
std::shared_ptr<GamePlatform> installed;
}  // namespace

ScriptedPlatform& PlatformManager::Scripted() {
  static ScriptedPlatform scripted;
  return scripted;
}

GamePlatform& PlatformManager::Platform() { return installed ? *installed : Scripted(); }

void PlatformManager::SetPlatform(std::shared_ptr<GamePlatform> platform) { installed = std::move(platform); }

void PlatformManager::Initialize() {
  instance = this;
  IsInitialized = true;
  if (engine::Prefs::GetInt("explicitSignOut", 0) != 1 && engine::Prefs::GetInt("noSocialPlatform", 0) != 1)
    AuthenticateInternal(nullptr, false);
}

void PlatformManager::Update() {
  bool signedIn = IsSignedIn();
  if (signedIn) {
    // The default of -1 matches neither stored value, so an unset key is written once and later
    // updates with the same state write nothing.
    if (engine::Prefs::GetInt("noSocialPlatform", -1) != 0) engine::Prefs::SetInt("noSocialPlatform", 0);
    localUserWasAuthenticated = true;
  } else if (localUserWasAuthenticated && engine::Prefs::GetInt("noSocialPlatform", -1) != 1) {
    engine::Prefs::SetInt("noSocialPlatform", 1);
  }
}

void PlatformManager::AuthenticateInternal(std::function<void()> after, bool afterNeedsSuccess) {
  if (!IsSignedIn()) {
    DoAuthenticate(std::move(after), afterNeedsSuccess);
    return;
  }
  if (after) after();
}

// Asks the platform for a sign-in and runs the completion: a failure records
// "explicitSignOut" = 1 and, when the caller needs success, ends there.
bool PlatformManager::DoAuthenticate(std::function<void()> after, bool afterNeedsSuccess) {
  bool ok = Platform().SignIn();
  // A request that returns false while a user is signed in is no failure: nothing is recorded and
  // the completion still runs.
  if (!ok && !IsSignedIn()) {
    engine::Prefs::SetInt("explicitSignOut", 1);
    // Without afterNeedsSuccess the completion also runs after a failure, so it has to check
    // IsSignedIn itself.
    if (afterNeedsSuccess) return false;
  }
  if (after) after();
  return ok;
}

void PlatformManager::ReconnectWithGooglePlay(std::function<void()> onSuccess, std::function<void()> onFailure) {
  ReconnectingWithGooglePlay = true;
  // Without onFailure the completion has nothing to do after a failed sign-in, so DoAuthenticate
  // may end early and skip it.
  bool needsSuccess = !onFailure;
  DoAuthenticate(
      [onSuccess, onFailure] {
        if (IsSignedIn()) {
          engine::Prefs::SetInt("explicitSignOut", 0);
          BackendManager::ConnectWithPlayGamesServices();
          if (onSuccess) onSuccess();
        } else {
          // Nothing will log the server in again: no reconnect is under way any more.
          ReconnectingWithGooglePlay = false;
          if (onFailure) onFailure();
        }
      },
      needsSuccess);
  // Covers the failure where the completion was skipped; after a success the flag stays set when
  // this returns.
  if (!IsSignedIn()) ReconnectingWithGooglePlay = false;
}

void PlatformManager::AuthenticateExplicit() {
  DoAuthenticate([] {
    if (IsSignedIn()) engine::Prefs::SetInt("explicitSignOut", 0);
  }, false);
}

// Writes no preference itself; the next Update sees the change and sets "noSocialPlatform" if the
// user had been seen signed in.
void PlatformManager::SignOut() { Platform().SignOut(); }

void PlatformManager::ReportHighscore(int score, const std::string& id) { Platform().ReportScore(score, id); }

void PlatformManager::ReportAchievement(AchievementID id) {
  if (id == AchievementID::None || !IsSignedIn()) return;
  std::string text = TankAchievement::Reported(id);
  // The text is empty for a value outside the id table, which is logged by number instead of being
  // sent.
  if (text.empty()) {
    engine::Log::Warning("ReportAchievement: no id text for achievement " + std::to_string(static_cast<int>(id)));
    return;
  }
  Platform().ReportAchievement(text);
}
