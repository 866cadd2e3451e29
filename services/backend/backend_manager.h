// The game-server client: one manager on the start scene. It keeps the session (device
// login, the token in an owner-only file of the data folder), sends every route through
// one sender that calls its caller back exactly once, pings the server until it answers,
// keeps a simulated server clock with the event's times, and offers one static
// operation per route, which updates the client's caches before calling back.
//
//   BackendManager::FetchMailbox([](const FetchMailboxResponse& r) { ... }, false);
//
// Every request ends within requestTimeoutSeconds: a refused connection, a time-out, a
// broken or oversized transfer or an unreadable body reads as UnknownError (the HTTP
// status is not consulted, so a 500 with {"error":0} is a success). An operation that
// declines to send (throttled, cached, already in flight) calls nothing back.
//
// The client includes no screen: what the screens and the battle do with its results
// goes through the events and hooks below, which they subscribe to.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/helpers/date_time.h"
#include "core/startup/manager.h"
#include "core/types/shared_types.h"
#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "services/backend/day_and_time.h"
#include "services/messages/messages.h"
#include "services/messages/wire_result.h"

namespace engine {
class WebRequest;
}

class BackendManager : public Manager<BackendManager> {
  friend class CloudSync;  // the cloud copy's two routes go through Route

 public:
  BackendManager();

  // ---- Session and transport ----------------------------------------------------------

  static constexpr const char* SessionTokenKey = "sessionTokenKey";  // the old preference, moved to the file
  static constexpr const char* SessionTokenFile = "session_token.json";

  std::string variables;      // the tuning asset's name, set on the scene object
  std::string ServerAddress;  // base address ending in "/api/krv/", from Globals
  std::optional<BackendSessionToken> _sessionToken;
  engine::RoutineHandle pingServerRoutine;

  // Enabled on an active object, so it can send and run its routines: also while the
  // start scene is still being built, before its OnEnable has run.
  bool CanSend() const { return enabled() && gameObject().activeInHierarchy(); }
  // Registers the singleton, restarts the ping loop, restores the stored session and
  // starts the device login (which waits for the save store).
  void Initialize();
  // A session is held and its expiry, read in the exact invariant form, is later than
  // the UTC time now.
  static bool IsAuthenticated();
  // The server answered the last ping, or some request got an Ok reply since.
  static inline bool HasConnected = false;
  // Drops the session and its stored copy.
  void EraseToken();
  // What follows a successful login: a new user counts the cloud as fetched; a known
  // user's cloud copy is fetched and compared, again after a growing pause while no
  // usable copy arrives. One such check runs for the whole run: later logins join it.
  static void HandleIsNewUser(bool isNewUser);

  // Sends the request and calls the callback (may be empty) once with the reply read
  // into response. A request that needs a session (or, as the platform connect, joins
  // it), sent while a login is under way, goes out once that login has ended (or after
  // requestTimeoutSeconds), so it carries the new session; without one it carries the
  // empty token. An InvalidToken reply is not passed on: the client logs in again and
  // resends (at most kMaxRelogins times); a failed new login is passed on as the
  // failure. Each new login after InvalidToken waits first, 1 s doubling up to 60 s
  // until a request of a session is answered Ok, so a server that turns every session
  // down is not stormed. Without a server address every request fails at once as
  // offline, and nothing is sent.
  template <class Request, class Response>
  void SendRequest(std::shared_ptr<Request> request, std::shared_ptr<Response> response,
                   std::function<void(const Response&)> callback);
  // The JSON text of a request.
  template <class Request>
  static std::string ToJson(const Request& request);

  static inline float requestTimeoutSeconds = 10;  // every request ends by then
  static inline float pingTimeoutSeconds = 10;
  static constexpr int kMaxRelogins = 3;
  // How long a request waits for the new session after InvalidToken (real seconds),
  // beyond the pause before that login.
  static constexpr float kReloginWaitSeconds = 30;
  static constexpr float kFirstReloginPauseSeconds = 1;
  static constexpr float kMaxReloginPauseSeconds = 60;
  // The pause before the next new login after InvalidToken (0: none was needed yet).
  static float ReloginPause() { return reloginPause; }
  // A server address is known: requests can go out.
  static bool HasServerAddress();
  // Requests sent and not yet called back.
  static int RequestsInFlight() { return requestsInFlight; }

  // ---- Server time and fetch rules -------------------------------------------------------

  static inline const DayAndTime MaintenanceStart{DayOfWeek::Tuesday, 23, 59};
  static inline const DayAndTime MaintenanceEnd{DayOfWeek::Thursday, 0, 0};
  static constexpr float SyncOffsetThresholdSeconds = 1.0f;

  static inline bool serverTimeSynced = false;
  static inline DateTime syncServerTime = DateTime::MinValue();
  static inline DateTime syncLocalTime = DateTime::MinValue();
  static inline DateTime serverSimulatedTime = DateTime::MinValue();
  static inline engine::RoutineHandle serverTimeSyncRoutine;
  static inline DateTime eventStartTime = DateTime::MinValue();
  static inline DateTime eventEndTime = DateTime::MinValue();
  static inline int eventMinVersion = 0;
  static inline bool fetchingEventStatus = false;
  static inline std::shared_ptr<FetchLeaderboardResponse> mostRecentLeaderboard;
  static inline DateTime leaderboardFetchTime = DateTime::MinValue();
  static inline bool fetchingLeaderboard = false;

  // Unless forced: nothing while a status request is in flight or within 10 s of the
  // last good one. A good reply sets the clock and the event's times.
  static void FetchEventStatus(std::function<void(const EventStatusResponse&)> callback, bool forced);
  static TimeSpan TimeSinceSync();
  static DateTime ServerTimeApproximate();
  // The event runs on the simulated clock: start included, end excluded.
  static bool IsEventActive();
  // No synced clock, or the device's or the server's UTC time within Tuesday 23:59 to
  // Thursday 00:00 (both minutes whole).
  static bool IsServerUnderMaintenance();
  // Nothing within 15 s of the last reply, while one is in flight or under maintenance.
  static void FetchLeaderboards(std::function<void(const FetchLeaderboardResponse&)> callback);
  static bool HaveLeaderboardData();
  static bool IsTimeToFetchLeaderboard();  // more than 60 s from the last reply, either way
  static bool IsTimeToFetchMail();         // more than 60 s from the last mailbox reply, either way

  // ---- Routes ---------------------------------------------------------------------------

  static inline bool IsRequestingChallenge = false;
  // Each opponent request's number; a reply whose number is no longer the newest is
  // dropped.
  static inline uint64_t challengeRequestSerial = 0;
  // The opponent requests in flight are given up (their replies are dropped) and the
  // request flag clears.
  static void DropChallengeReplies();
  static inline bool IsEventRunActive = false;
  static inline std::shared_ptr<FetchActiveRunResponse> activeRun;
  static inline bool activeRunFetched = false;
  static inline bool fetchingActiveRun = false;
  static inline std::shared_ptr<ChallengeEvent> eventData;
  static inline bool fetchingEventData = false;
  // The cached mailbox; the profile rewrites it after its silent claims.
  static inline std::vector<Mail> mailbox;
  static inline bool mailboxCached = false;  // a mailbox reply (or claim) has filled it
  static inline bool fetchingMailbox = false;
  static inline int mailboxFetchesInFlight = 0;
  static inline DateTime mailboxFetchTime = DateTime::MinValue();
  static inline bool blogin = false;  // nothing sets it

  static void GetChallenge(int rating);
  static void GetChallenges(int rating, int count);
  static void GetEventOpponent();
  static void SendChallenge(Challenge& challenge, GameMode mode);
  static void PostEventMatchResult(MatchResult result, const ChallengeStripped& challenge,
                                   std::function<void(const PostEventResultResponse&)> callback);
  static void FetchEventData(EventTimeType eventTime, std::function<void(const FetchEventDataResponse&)> callback);
  static void FetchActiveRun(std::function<void(const FetchActiveRunResponse&)> callback);
  static void StartNewRun(std::function<void(const BackendResponse&)> callback);
  static void ClaimProgressRewards(std::function<void(const ClaimEventRewardsResponse&)> callback);
  static void FetchMailbox(std::function<void(const FetchMailboxResponse&)> callback, bool fetchAll);
  static void ClaimMailboxItem(const std::string& id, std::function<void(const ClaimMailboxItemResponse&)> callback,
                               bool silent);
  static void FetchCountryCode(std::function<void(const FetchCountryCodeResponse&)> callback);
  static void ConnectWithPlayGamesServices();

  static bool HasNewMail();  // a cached mail of a kind other than -1 and 4

  // ---- What the screens and the battle subscribe to ---------------------------------------

  // The cloud copy differs from a profile whose local load failed: the cloud backup
  // popup shows the copy's save time and runs one of the two choices. With nobody
  // subscribed the local profile is kept.
  struct CloudRestoreChoice {
    DateTime cloudSaveTime;
    engine::Action keepLocal;
    engine::Action useCloud;  // run after the popup has put the cloud copy in place
  };
  static inline engine::Event<void(const CloudRestoreChoice&)> OnCloudRestoreChoice;
  // After the choice: the battle goes on (kept) or, when one runs, stops and reloads into
  // the main menu; without a battle the menus refresh the top bar and the play hub.
  static inline engine::Event<void()> OnLocalProfileKept;
  static inline engine::Event<void(bool battleWasRunning)> OnCloudProfileRestored;
  // Whether a battle is running (the battle installs it); none reads as false.
  static inline std::function<bool()> BattleRunning;
  // The event screen's run state (wins, losses) for the opponent request; none is 0, 0.
  struct EventRunCounts {
    int wins = 0;
    int losses = 0;
  };
  static inline std::function<EventRunCounts()> CurrentEventRun;
  // A good "fetchActiveRun" reply: the event screen copies the run from it.
  static inline engine::Event<void(const FetchActiveRunResponse&)> OnActiveRun;
  // The platform connect failed: the connection-error popup shows.
  static inline engine::Event<void()> OnConnectionError;

  // Forgets every static of the client (a fresh game state).
  static void ResetStatics();

 private:
  struct PendingRequest {
    std::string route;
    std::function<std::string(const BackendSessionToken&)> body;
    std::function<wire::ReadResult(std::string_view)> read;
    std::shared_ptr<BackendResponse> response;
    std::function<void()> deliver;
    int relogins = 0;
    bool isLogin = false;  // an InvalidToken answer to a login is a plain failure
    // Needs a session, or joins the one it carries (the platform connect): such a
    // request waits for a login under way.
    bool waitsForLogin = true;
  };

  // Sends the request, or first waits for a login under way when it needs a session.
  void Send(std::shared_ptr<PendingRequest> pending);
  void Transmit(std::shared_ptr<PendingRequest> pending);
  static engine::Routine SendAfterLogin(std::shared_ptr<PendingRequest> pending);
  // Reads the reply and calls back; true when it said InvalidToken and the request waits
  // for a new session instead.
  bool HandleReply(PendingRequest& pending, const engine::WebRequest& web);
  static engine::Routine ReplyRoutine(std::shared_ptr<PendingRequest> pending, std::shared_ptr<engine::WebRequest> web);
  static engine::Routine PingRoutine();
  // The device login, sent once the save store is ready and `pauseSeconds` of real time
  // have passed. A device login that got no reply (the server out of reach or too slow)
  // is sent again after a pause of 1 s doubling up to 60 s, until one is answered; a
  // retry is dropped when a session was taken meanwhile.
  static engine::Routine LoginRoutine(float pauseSeconds = 0, bool retry = false);
  // A new login after InvalidToken, after the growing pause; the ping loop runs on.
  void Relogin();
  // The next device login after one that got no reply, after the growing pause.
  static void RetryLogin();
  static engine::Routine ServerTimeSyncRoutine();
  static engine::Routine RetryCloudCheck(bool isNewUser, float delaySeconds);
  static void TakeSession(const SessionReply& reply);
  void StoreToken(const BackendSessionToken& token);
  void RestoreToken();
  void WarnOfPlainHttp() const;
  // Sends through the instance; without one the callback gets UnknownError at once.
  template <class Request, class Response>
  static void Route(std::shared_ptr<Request> request, std::function<void(const Response&)> callback);
  static void MarkReplyMailbox(const std::vector<Mail>& replyMailbox, bool touchFetchTime);

  static inline int requestsInFlight = 0;
  static inline bool loginInFlight = false;
  static inline uint64_t loginsFinished = 0;
  static inline BackendError lastLoginError = BackendError::Ok;
  static inline float cloudRetryDelay = 0;
  static inline bool cloudCheckRunning = false;  // a fetch in flight or a pause before the next
  static inline float reloginPause = 0;
  static inline float loginRetryPause = 0;  // before the next device login after one got no reply
};
