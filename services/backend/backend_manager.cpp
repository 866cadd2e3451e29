// One operation per route: each sends a fresh request, updates the client's caches and
// flags from the reply, then calls its caller back.
#include "services/backend/backend_manager.h"

#include <algorithm>

#include "core/player/player_data_manager.h"
#include "core/startup/version_manager.h"
#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "services/backend/backend_send.h"
#include "services/platform/platform_manager.h"

namespace {

// Route operations build a typed request, hand it to Route with a reply lambda, and update the
// static caches and flags from there, before the caller's callback runs. The opponent requests
// share one serial and one busy flag, so a reply overtaken by a newer request changes nothing. The
// event operations share the cached run and its flags, and the mailbox operations replace one
// cached list. Replies arrive later or, without a client instance, inside the Route call itself,
// so busy flags are set before Route is called.
constexpr int kMaxSentRating = 999;

// Takes the base reply type, so the responses of different routes fit; the error is logged as its
// number.
void LogFailure(const char* route, const BackendResponse& reply) {
  engine::Log::Warning(engine::Str("Server: ", route, " failed (error ", static_cast<int>(reply.error), ")"));
}

// The mail carries its kind as a plain int, hence the casts. HasNewMail skips these two kinds.
bool IsSilentKind(int mailType) {
  return mailType == static_cast<int>(MailboxType::Silent) || mailType == static_cast<int>(MailboxType::ModifySaveData);
}

}  // namespace

// ---- Opponents ---------------------------------------------------------------------------

void BackendManager::DropChallengeReplies() {
  // With request 5 in flight the serial becomes 6, so reply 5 fails its comparison and returns
  // early. That early return also skips clearing the flag, which is why the flag is cleared here.
  ++challengeRequestSerial;
  IsRequestingChallenge = false;
}

void BackendManager::GetChallenge(int rating) {
  // The previous opponent goes before the request is sent, so after a failure the record is empty
  // instead of holding an old opponent.
  PlayerDataManager::ArenaMatchData.reset();
  IsRequestingChallenge = true;
  // The lambda keeps its own copy of this number. If two calls take 7 and 8, reply 7 is dropped
  // whether it comes before or after reply 8.
  uint64_t serial = ++challengeRequestSerial;
  auto request = std::make_shared<ChallengeRequest>();
  // Caps the top end only: 1200 is sent as 999, while 640 goes out unchanged.
  request->rating = std::min(rating, kMaxSentRating);
  Route<ChallengeRequest, ChallengeResponse>(request, [serial](const ChallengeResponse& reply) {
    if (serial != challengeRequestSerial) return;  // given up, or a newer request asks
    if (reply.error == BackendError::Ok) {
      // A new object is made for the reply, so code still holding an earlier record keeps that one
      // unchanged.
      auto data = std::make_shared<ArenaMatchData>();
      data->arenaPayload = reply.payload;
      PlayerDataManager::ArenaMatchData = data;
    } else {
      LogFailure(ChallengeRequest::RequestRoute, reply);
    }
    // Cleared after success and failure alike; the record being set or empty tells the two apart.
    IsRequestingChallenge = false;
  });
}

void BackendManager::GetChallenges(int rating, int count) {
  PlayerDataManager::ArenaMultiMatchData.reset();
  IsRequestingChallenge = true;
  // The same counter as GetChallenge uses, so a request for several opponents also overtakes a
  // pending request for one, and the reverse.
  uint64_t serial = ++challengeRequestSerial;
  auto request = std::make_shared<MultiChallengeRequest>();
  request->rating = std::min(rating, kMaxSentRating);
  request->count = count;
  Route<MultiChallengeRequest, MultiChallengeResponse>(request, [serial](const MultiChallengeResponse& reply) {
    // Leaves the flag alone, since it now belongs to a newer request or was already cleared by
    // DropChallengeReplies.
    if (serial != challengeRequestSerial) return;
    if (reply.error == BackendError::Ok) {
      auto data = std::make_shared<ArenaMultiMatchData>();
      data->arenaPayload = reply.payload;
      PlayerDataManager::ArenaMultiMatchData = data;
    } else {
      LogFailure(MultiChallengeRequest::RequestRoute, reply);
    }
    IsRequestingChallenge = false;
  });
}

void BackendManager::GetEventOpponent() {
  // Both records are emptied because the number of opponents in the reply decides which of them is
  // filled.
  PlayerDataManager::ArenaMatchData.reset();
  PlayerDataManager::ArenaMultiMatchData.reset();
  IsRequestingChallenge = true;
  uint64_t serial = ++challengeRequestSerial;
  // Without an installed hook the run counts as 0 wins and 0 losses.
  EventRunCounts run = CurrentEventRun ? CurrentEventRun() : EventRunCounts{};
  auto request = std::make_shared<EventOpponentRequest>();
  request->winCount = run.wins;
  request->lossCount = run.losses;
  request->powerLevel = PlayerDataManager::GetPowerLevel();
  Route<EventOpponentRequest, EventOpponentResponse>(request, [serial](const EventOpponentResponse& reply) {
    if (serial != challengeRequestSerial) return;
    if (reply.error != BackendError::Ok) {
      LogFailure(EventOpponentRequest::RequestRoute, reply);
    } else if (reply.payload.size() == 1) {
      // Exactly one opponent fills the single-match record; UnStrip turns the reduced wire form
      // into a full Challenge.
      auto data = std::make_shared<ArenaMatchData>();
      data->arenaPayload = reply.payload.front().UnStrip();
      PlayerDataManager::ArenaMatchData = data;
    } else if (reply.payload.size() > 1) {
      // Two or more opponents fill the multi-match record in reply order. An Ok reply with an
      // empty list reaches neither branch, so both records stay empty and nothing is logged.
      auto data = std::make_shared<ArenaMultiMatchData>();
      for (const ChallengeStripped& s : reply.payload) data->arenaPayload.push_back(s.UnStrip());
      PlayerDataManager::ArenaMultiMatchData = data;
    }
    IsRequestingChallenge = false;
  });
}

// ---- Records posted after a match ---------------------------------------------------------

void BackendManager::SendChallenge(Challenge& challenge, GameMode mode) {
  // The cap is written into the caller's own object, so a challenge with rating 1200 reads 999
  // after this call.
  challenge.rating = std::min(challenge.rating, kMaxSentRating);
  auto request = std::make_shared<PostChallengeRequest>();
  request->payload = challenge;
  // Arena2v2 is sent as 2; the other modes are sent as 1.
  request->versusMode = mode == GameMode::Arena2v2 ? 2 : 1;
  Route<PostChallengeRequest, PostChallengeResponse>(request, [](const PostChallengeResponse& reply) {
    if (reply.error != BackendError::Ok) LogFailure(PostChallengeRequest::RequestRoute, reply);
  });
}

void BackendManager::PostEventMatchResult(MatchResult result, const ChallengeStripped& challenge,
                                          std::function<void(const PostEventResultResponse&)> callback) {
  auto request = std::make_shared<PostEventResultRequest>();
  request->result = static_cast<int>(result);
  request->challenge = challenge;
  Route<PostEventResultRequest, PostEventResultResponse>(
      request, [callback = std::move(callback)](const PostEventResultResponse& reply) {
        if (reply.error == BackendError::Ok) {
          activeRunFetched = true;
          // The third loss ends the run: at 3 the flag clears, at 2 it keeps its present value.
          // This reply can't switch the flag on.
          if (reply.lossCount > 2) IsEventRunActive = false;
          // The cached run follows the result, so a screen reading it shows the new counts.
          activeRun = std::make_shared<FetchActiveRunResponse>(static_cast<const FetchActiveRunResponse&>(reply));
        }
        if (callback) callback(reply);
      });
}

// ---- Event --------------------------------------------------------------------------------

void BackendManager::FetchEventData(EventTimeType eventTime, std::function<void(const FetchEventDataResponse&)> callback) {
  // A cached event means no request and no callback, so a caller has to read eventData itself in
  // that case.
  if (eventData) return;
  fetchingEventData = true;
  auto request = std::make_shared<FetchEventDataRequest>();
  request->timeType = static_cast<int>(eventTime);
  request->clientVersion = VersionManager::CurrentVersionNumber;
  Route<FetchEventDataRequest, FetchEventDataResponse>(
      request, [callback = std::move(callback)](const FetchEventDataResponse& reply) {
        // InvalidRequest leaves no event cached; other errors keep whatever eventData holds.
        if (reply.error == BackendError::InvalidRequest) eventData.reset();
        else if (reply.error == BackendError::Ok) eventData = std::make_shared<ChallengeEvent>(reply.eventData);
        fetchingEventData = false;
        if (callback) callback(reply);
      });
}

void BackendManager::FetchActiveRun(std::function<void(const FetchActiveRunResponse&)> callback) {
  // A second caller is turned away and its callback is not kept for the running fetch.
  if (fetchingActiveRun) return;
  // Stays false if the fetch fails, although activeRun may still point to an earlier run.
  activeRunFetched = false;
  fetchingActiveRun = true;
  Route<FetchActiveRunRequest, FetchActiveRunResponse>(
      std::make_shared<FetchActiveRunRequest>(), [callback = std::move(callback)](const FetchActiveRunResponse& reply) {
        if (reply.error == BackendError::Ok) {
          activeRunFetched = true;
          // Sets the flag both ways: 2 losses mean an active run, 3 an ended one.
          IsEventRunActive = reply.lossCount < 3;
          activeRun = std::make_shared<FetchActiveRunResponse>(reply);
          // Subscribers run after the caches are updated but while fetchingActiveRun is still
          // true, so a FetchActiveRun call from one of them returns at once.
          OnActiveRun(reply);
        }
        fetchingActiveRun = false;
        if (callback) callback(reply);
      });
}

void BackendManager::StartNewRun(std::function<void(const BackendResponse&)> callback) {
  Route<StartEventRequest, BackendResponse>(std::make_shared<StartEventRequest>(),
                                            [callback = std::move(callback)](const BackendResponse& reply) {
                                              if (reply.error == BackendError::Ok) {
                                                // The reply is the plain base type and carries no
                                                // run data, so just these two flags change.
                                                activeRunFetched = true;
                                                IsEventRunActive = true;
                                              }
                                              if (callback) callback(reply);
                                            });
}

void BackendManager::ClaimProgressRewards(std::function<void(const ClaimEventRewardsResponse&)> callback) {
  auto request = std::make_shared<ClaimEventRewardsRequest>();
  request->isVip = true;
  Route<ClaimEventRewardsRequest, ClaimEventRewardsResponse>(
      request, [callback = std::move(callback)](const ClaimEventRewardsResponse& reply) {
        // The reply's mailbox replaces the cached one, while the fetch time stays put, so the next
        // timed mail fetch is not put off.
        if (reply.error == BackendError::Ok) MarkReplyMailbox(reply.mailbox, false);
        if (callback) callback(reply);
      });
}

// ---- Mailbox ------------------------------------------------------------------------------

void BackendManager::MarkReplyMailbox(const std::vector<Mail>& replyMailbox, bool touchFetchTime) {
  // Replaces the whole list without merging. An empty list still counts as cached, which keeps "no
  // mail" distinct from "not fetched yet".
  mailbox = replyMailbox;
  mailboxCached = true;
  if (touchFetchTime) mailboxFetchTime = DateTime::UtcNow();
}

void BackendManager::FetchMailbox(std::function<void(const FetchMailboxResponse&)> callback, bool fetchAll) {
  // Fetches may overlap, so they are counted instead of turned away. With two in flight, the first
  // reply brings the count to 1 and fetchingMailbox stays true until the second.
  ++mailboxFetchesInFlight;
  fetchingMailbox = true;
  auto request = std::make_shared<FetchMailboxRequest>();
  request->all = fetchAll;
  Route<FetchMailboxRequest, FetchMailboxResponse>(
      request, [callback = std::move(callback)](const FetchMailboxResponse& reply) {
        if (reply.error == BackendError::Ok) MarkReplyMailbox(reply.mailbox, false);
        // Set after a failed reply too, so the waiting time before the next fetch also runs from
        // failures.
        mailboxFetchTime = DateTime::UtcNow();
        // ResetStatics can zero the count while a fetch is still out; the floor keeps its late
        // reply from making the count -1.
        mailboxFetchesInFlight = std::max(0, mailboxFetchesInFlight - 1);
        fetchingMailbox = mailboxFetchesInFlight > 0;
        if (callback) callback(reply);
      });
}

void BackendManager::ClaimMailboxItem(const std::string& id, std::function<void(const ClaimMailboxItemResponse&)> callback,
                                      bool silent) {
  auto request = std::make_shared<ClaimMailboxItemRequest>();
  request->id = id;
  request->silent = silent;
  // The in-flight flag belongs to the fetches: a claim's reply leaves it alone.
  Route<ClaimMailboxItemRequest, ClaimMailboxItemResponse>(
      request, [callback = std::move(callback), silent](const ClaimMailboxItemResponse& reply) {
        // A silent claim leaves the cached list to the profile, which rewrites it itself. Other
        // claims take the reply's list and restart the fetch time.
        if (reply.error == BackendError::Ok && !silent) MarkReplyMailbox(reply.mailbox, true);
        if (callback) callback(reply);
      });
}

bool BackendManager::HasNewMail() {
  // False until some reply has filled the cache, and false when silent kinds are all it holds.
  return mailboxCached && std::any_of(mailbox.begin(), mailbox.end(), [](const Mail& m) { return !IsSilentKind(m.mailType); });
}

// ---- Country ---------------------------------------------------------------

void BackendManager::FetchCountryCode(std::function<void(const FetchCountryCodeResponse&)> callback) {
  // Caches nothing: the caller's callback goes straight to Route and handles failures itself.
  Route<FetchCountryCodeRequest, FetchCountryCodeResponse>(std::make_shared<FetchCountryCodeRequest>(),
                                                           std::move(callback));
}

// ---- Platform connect ---------------------------------------------------------------------

void BackendManager::ConnectWithPlayGamesServices() {
  // An instance able to run routines is needed here, because the wait for the sign-in runs on it.
  BackendManager* self = instance.Get();
  if (!self || !self->CanSend()) return;
  // The lambda captures nothing on purpose: the routine outlives this temporary closure, so a
  // captured variable would dangle after the first wait. Route looks the instance up again
  // instead.
  self->StartRoutine([]() -> engine::Routine {
    while (!PlatformManager::IsSignedIn()) co_await engine::NextFrame{};
    auto request = std::make_shared<ConnectWithGooglePlayGamesRequest>();
    // Read after the wait, once the platform reports a signed-in user.
    request->playerId = PlatformManager::LocalUserId();
    Route<ConnectWithGooglePlayGamesRequest, ConnectWithGooglePlayGamesResponse>(
        request, [](const ConnectWithGooglePlayGamesResponse& reply) {
          if (reply.error != BackendError::Ok) {
            LogFailure(ConnectWithGooglePlayGamesRequest::RequestRoute, reply);
            OnConnectionError();
            return;
          }
          // A successful connect brings a session, which is taken over just as the reply's type
          // allows.
          TakeSession(reply);
        });
  }());
}

// ---- Fresh state --------------------------------------------------------------------------

void BackendManager::ResetStatics() {
  // Plain assignments: no pending callback is run, and the hooks and event subscriptions are left
  // in place.
  HasConnected = false;
  engine::Network::SetReachable(true);
  serverTimeSynced = false;
  // With serverTimeSynced false as well, the clock counts as unsynced until a new status reply
  // sets it.
  syncServerTime = syncLocalTime = serverSimulatedTime = DateTime::MinValue();
  serverTimeSyncRoutine = {};
  eventStartTime = eventEndTime = DateTime::MinValue();
  eventMinVersion = 0;
  fetchingEventStatus = false;
  mostRecentLeaderboard.reset();
  leaderboardFetchTime = DateTime::MinValue();
  fetchingLeaderboard = false;
  IsRequestingChallenge = false;
  IsEventRunActive = false;
  // Releases the client's reference only; code that still holds the run keeps it.
  activeRun.reset();
  activeRunFetched = false;
  fetchingActiveRun = false;
  eventData.reset();
  fetchingEventData = false;
  mailbox.clear();
  mailboxCached = false;
  fetchingMailbox = false;
  mailboxFetchesInFlight = 0;
  mailboxFetchTime = DateTime::MinValue();
  blogin = false;
  loginInFlight = false;
  loginsFinished = 0;
  lastLoginError = BackendError::Ok;
  cloudRetryDelay = 0;
  cloudCheckRunning = false;
  // Zero means no pause was needed yet, so the growing waits start over from their shortest step.
  reloginPause = 0;
  loginRetryPause = 0;
}
