// The session: the stored token, the device login, and the cloud check after a login.
#include <algorithm>

#include "core/helpers/utc.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "engine/storage/device_id.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "services/analytics/tank_analytics.h"
#include "services/backend/backend_send.h"
#include "services/backend/cloud_sync.h"
#include "services/messages/token_expiry.h"
#include "services/messages/wire_json.h"
#include "services/platform/platform_manager.h"

// Gets the player a session with the game server and then settles which profile counts, the local
// or the cloud one. Initialize has to run first: it sets `instance`, through which the static
// methods and routines find the client, and they end quietly when it is gone. A login runs from
// LoginRoutine through TakeSession to HandleIsNewUser, which starts the cloud check and may offer
// the player a choice. Requests waiting in the transport code watch loginInFlight, loginsFinished
// and lastLoginError, so each way a login ends must update them. The pauses for a refused session,
// an unanswered login and the cloud check grow separately.
BackendManager::BackendManager() : ServerAddress(Globals::ServerAddress) {}

void BackendManager::Initialize() {
  instance = this;
  // The game's own server may have started after this object was made.
  if (ServerAddress.empty()) ServerAddress = Globals::ServerAddress;
  WarnOfPlainHttp();
  // A second Initialize replaces the running ping loop instead of adding another.
  if (pingServerRoutine) StopRoutine(pingServerRoutine);
  pingServerRoutine = StartRoutine(PingRoutine());
  RestoreToken();
  // Needs `instance` set above: without it IsAuthenticated answers false and a token that is still
  // valid would be dropped.
  if (!IsAuthenticated() && engine::Prefs::GetInt("explicitSignOut", 0) == 0) _sessionToken.reset();
  // Set before the routine starts, since that may wait many frames for TankPrefs; requests made
  // meanwhile see the flag and wait for the login.
  loginInFlight = true;
  StartRoutine(LoginRoutine());
}

// An expiry that cannot be parsed counts as no session. The device clock decides, and a token
// expiring exactly now is already out.
bool BackendManager::IsAuthenticated() {
  BackendManager* self = instance.Get();
  if (!self || !self->_sessionToken) return false;
  int64_t expiry = 0;
  if (!wire::ParseExpiry(self->_sessionToken->expirationTimeUtc, expiry)) return false;
  return Utc::ToDateTime(expiry) > DateTime::UtcNow();
}

void BackendManager::EraseToken() {
  _sessionToken.reset();
  engine::IoResult r = engine::Files::Delete(SessionTokenFile);
  if (!r.ok) engine::Log::Warning("Session: the stored token could not be removed (" + r.message + ")");
}

// Writes the file only; a failed write leaves the session in memory usable for this run.
void BackendManager::StoreToken(const BackendSessionToken& token) {
  engine::Log::AddSecret(token.token);
  engine::IoResult r = engine::Files::WriteAtomicOwnerOnly(SessionTokenFile, wire::ToJson(token));
  if (!r.ok) engine::Log::Warning("Session: the token could not be stored (" + r.message + ")");
}

void BackendManager::RestoreToken() {
  // Older versions kept the token in the device preferences, readable by anyone who can
  // read those: move it into the owner-only file and forget the preference.
  if (engine::Prefs::HasKey(SessionTokenKey)) {
    std::string legacy = engine::Prefs::GetString(SessionTokenKey, "");
    engine::Prefs::DeleteKey(SessionTokenKey);
    // A token file that already exists wins over the old preference.
    if (!legacy.empty() && !engine::Files::Exists(SessionTokenFile))
      engine::Files::WriteAtomicOwnerOnly(SessionTokenFile, legacy);
  }
  std::string text;
  if (!engine::Files::Exists(SessionTokenFile) || !engine::Files::Read(SessionTokenFile, text).ok || text.empty())
    return;
  // Parsed into a local first, so a half-read token never becomes the session. Expiry is not
  // checked here; Initialize does that right after.
  BackendSessionToken token;
  if (!wire::Merge(text, token)) {
    engine::Log::Warning("Session: the stored token is unreadable; the device logs in afresh");
    return;
  }
  engine::Log::AddSecret(token.token);
  _sessionToken = token;
}

// The pause doubles up to its cap, and HandleReply sets it back to 0 once a request other than a
// login succeeds. loginInFlight is raised before the pause, so other refused requests join this
// login instead of starting their own.
void BackendManager::Relogin() {
  reloginPause = reloginPause <= 0 ? kFirstReloginPauseSeconds : std::min(reloginPause * 2, kMaxReloginPauseSeconds);
  engine::Log::Info(engine::Str("Server: the session was refused; a new login in ", reloginPause, " s"));
  loginInFlight = true;
  StartRoutine(LoginRoutine(reloginPause));
}

engine::Routine BackendManager::LoginRoutine(float pauseSeconds, bool retry) {
  if (pauseSeconds > 0) co_await engine::WaitForSecondsRealtime{pauseSeconds};
  while (!TankPrefs::IsInitialized) co_await engine::NextFrame{};
  BackendManager* self = instance.Get();
  if (!self) co_return;
  // Another login may have begun or succeeded during the pause. Only a retry may test this:
  // Initialize and Relogin raise loginInFlight before starting the routine, so the test would end
  // their own login.
  if (retry && (IsAuthenticated() || loginInFlight)) co_return;
  loginInFlight = true;
  auto request = std::make_shared<AuthenticateWithDeviceIdRequest>();
  request->deviceId = engine::DeviceId::Get();
  if (request->deviceId.empty()) {
    // Ends like a failed login: the raised count wakes the requests waiting for a new session, and
    // they pass on this error.
    loginInFlight = false;
    ++loginsFinished;
    lastLoginError = BackendError::UnknownError;
    co_return;
  }
  self->SendRequest(request, std::make_shared<AuthenticateWithDeviceIdResponse>(),
                    std::function<void(const AuthenticateWithDeviceIdResponse&)>(
                        [](const AuthenticateWithDeviceIdResponse& reply) {
                          loginInFlight = false;
                          ++loginsFinished;
                          lastLoginError = reply.error;
                          if (reply.error != BackendError::Ok) {
                            engine::Log::Warning(engine::Str("Server: the device login failed (error ",
                                                             static_cast<int>(reply.error), ")"));
                            // HandleReply marks the network unreachable before delivering when no
                            // reply came, and reachable when one did, so a login the server
                            // answered with an error is not repeated here.
                            if (!engine::Network::IsReachable()) RetryLogin();
                            return;
                          }
                          loginRetryPause = 0;
                          TakeSession(reply);
                        }));
  if (engine::Routine progress = PlayerDataManager::OnLoadingProgress.Invoke(0.1f); progress.valid())
    self->StartRoutine(std::move(progress));
}

// Unlike Relogin, this leaves loginInFlight false during the pause: requests are not held up, and
// another login may start first, which is why the routine gets `retry`.
void BackendManager::RetryLogin() {
  BackendManager* self = instance.Get();
  if (!self || !self->CanSend()) return;
  loginRetryPause = loginRetryPause <= 0 ? kFirstReloginPauseSeconds
                                         : std::min(loginRetryPause * 2, kMaxReloginPauseSeconds);
  engine::Log::Info(engine::Str("Server: the device login got no reply; it is sent again in ", loginRetryPause, " s"));
  self->StartRoutine(LoginRoutine(loginRetryPause, true));
}

void BackendManager::TakeSession(const SessionReply& reply) {
  BackendManager* self = instance.Get();
  if (!self) return;
  // Must precede HandleIsNewUser, whose cloud fetch waits until IsAuthenticated is true.
  self->_sessionToken = reply.sessionToken;
  self->StoreToken(reply.sessionToken);
  if (!reply.shortId.empty()) engine::Prefs::SetString("shortId", reply.shortId);
  HandleIsNewUser(reply.newUser);
}

namespace {

// The cloud copy differs from a profile whose local load failed: the player chooses,
// with game time frozen meanwhile.
void OfferCloudRestore() {
  BackendManager::CloudRestoreChoice choice;
  choice.cloudSaveTime = CloudSync::CloudFileTime == TankPrefs::kNoDate
                             ? DateTime::MinValue()
                             : DateTime::FromUnixMs(CloudSync::CloudFileTime, DateTimeKind::Local);
  choice.keepLocal = [] {
    BackendManager::OnLocalProfileKept();
    engine::Time::SetTimeScale(1);
    // Lets IsSafeToSendCloud pass again, so the next save that asks for the cloud posts the local
    // profile over the cloud copy.
    CloudSync::CloudSyncComplete = true;
  };
  choice.useCloud = [] {
    PlayerDataManager::BeenInAppBefore = true;
    engine::Time::SetTimeScale(1);
    bool battle = BackendManager::BattleRunning && BackendManager::BattleRunning();
    if (battle && PlayerDataManager::IsFirstTimeUser) {
      PlayerDataManager::IsFirstTimeUser = false;
      TankAnalytics::CloudRestoreLoaded();
    }
    BackendManager::OnCloudProfileRestored(battle);
  };
  if (BackendManager::OnCloudRestoreChoice.Empty()) {
    // Nobody can ask the player: keeping the local profile loses nothing.
    engine::Log::Warning("Cloud copy: it differs from the local profile and no popup can ask; the local one is kept");
    choice.keepLocal();
    return;
  }
  // Frozen before the event is raised: a listener may choose at once, which sets the scale to 1,
  // and freezing afterwards would leave the game stopped.
  engine::Time::SetTimeScale(0);
  BackendManager::OnCloudRestoreChoice(choice);
}

}  // namespace

void BackendManager::HandleIsNewUser(bool isNewUser) {
  if (isNewUser) {
    // The server made this player just now: it holds no cloud copy to compare with.
    CloudSync::NoCloudCopy();
    TankPrefs::SetInt("whatsNewSeen", 1);
    TankPrefs::SaveAtEndOfFrame();
    return;
  }
  CloudSync::AwaitComparison();
  // One cloud check for the run: a login while one is under way, or waits to ask again,
  // joins it, and its pauses go on growing.
  if (cloudCheckRunning) return;
  cloudCheckRunning = true;
  CloudSync::GetCloudSave([isNewUser](bool usable) {
    if (usable) {
      cloudCheckRunning = false;
      cloudRetryDelay = 0;
      // GetCloudSave has already compared the copies when this runs. With a failed local load, a
      // poorer local profile leaves both sync flags false and the choice is offered; a tie or a
      // richer local profile ends here.
      if ((TankPrefs::LocalLoadSucceeded && !PlatformManager::ReconnectingWithGooglePlay) ||
          CloudSync::CloudSyncComplete || CloudSync::DeferCloudRestorePopup)
        return;
      OfferCloudRestore();
    } else {
      // No usable copy: ask again after a pause that doubles from 2 s up to a minute.
      cloudRetryDelay = cloudRetryDelay <= 0 ? 2.0f : std::min(cloudRetryDelay * 2, 60.0f);
      // If no retry can be started the flag is released, or no later login could begin a check.
      if (BackendManager* self = instance.Get(); self && self->CanSend())
        self->StartRoutine(RetryCloudCheck(isNewUser, cloudRetryDelay));
      else cloudCheckRunning = false;
    }
    PlatformManager::ReconnectingWithGooglePlay = false;
  });
}

engine::Routine BackendManager::RetryCloudCheck(bool isNewUser, float delaySeconds) {
  co_await engine::WaitForSecondsRealtime{delaySeconds};
  // Released just before the call, which would otherwise return at its running check.
  // cloudRetryDelay is kept, so the pauses go 2, 4, 8, 16, 32 and then 60 s.
  cloudCheckRunning = false;
  HandleIsNewUser(isNewUser);
}
