// One request record and one reply record per route of the game server. A request's
// body is its JSON object: `token` first, then its own fields in the order listed here,
// every field always present (wire_json.h). Its route is the class constant
// RequestRoute, appended to the server's base address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/messages/arena_records.h"
#include "services/messages/backend_records.h"
#include "services/messages/event_records.h"

// The route constant and its virtual reader of one request record.
#define TREADFIRE_REQUEST_ROUTE(name)              \
  static constexpr const char* RequestRoute = name; \
  const char* Route() const override { return RequestRoute; }

// ---- Logins -------------------------------------------------------------------------

struct AuthenticateWithDeviceIdRequest : BackendRequest, AuthenticationUnnecessary {
  // Expands to the static constant and the Route() override. Route() is pure virtual in
  // BackendRequest, so a request record without this line stays abstract and cannot be created.
  // The constant gives the route from the type alone, the override from a BackendRequest
  // reference.
  TREADFIRE_REQUEST_ROUTE("authenticateWithDeviceId")
  std::string deviceId;
  // Self is deduced, const or not, so one list can serve a writer that only reads the record and a
  // reader that fills it. The function is static and hides the base's instead of overriding it:
  // the walk has to start from the concrete record type, since BackendRequest::Fields alone visits
  // nothing but the token.
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    // Puts the token in front; without this call the body would carry no session at all.
    BackendRequest::Fields(s, v);
    // The quoted text is the key on the wire. Renaming the member changes nothing for the server,
    // while changing the text changes the message format.
    v("deviceId", s.deviceId);
  }
};

// The second base adds no wire field. IsAuthenticationUnnecessary finds its constant at compile
// time and tests only that it exists, so setting the constant to false in a record would not
// unmark it.
struct ConnectWithGooglePlayGamesRequest : BackendRequest, AuthenticationUnnecessary {
  TREADFIRE_REQUEST_ROUTE("connectWithGooglePlayGames")
  std::string playerId;
  std::string authCode;  // always ""
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("playerId", s.playerId);
    v("authCode", s.authCode);
  }
};

struct ConnectWithGameCenterRequest : BackendRequest, AuthenticationUnnecessary {
  TREADFIRE_REQUEST_ROUTE("connectWithGameCenter")
  std::string playerId;
  std::string bundleId;
  std::string publicKeyUrl;
  std::string signature;
  std::string salt;
  // Unsigned 64 bits like the token's sequence, whereas the other times in these records are
  // int64_t; a visitor has to accept both types.
  uint64_t timeStamp = 0;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("playerId", s.playerId);
    v("bundleId", s.bundleId);
    v("publicKeyUrl", s.publicKeyUrl);
    v("signature", s.signature);
    v("salt", s.salt);
    v("timeStamp", s.timeStamp);
  }
};

struct ConnectWithFacebookRequest : BackendRequest, AuthenticationUnnecessary {
  TREADFIRE_REQUEST_ROUTE("connectWithFacebook")
  int64_t expirationTime = 0;  // whole seconds since 1970 UTC, like every time on the wire
  std::string facebookTokenString;
  std::string userId;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("expirationTime", s.expirationTime);
    v("facebookTokenString", s.facebookTokenString);
    v("userId", s.userId);
  }
};

// Unlike the connect requests this one is not marked, so IsAuthenticationUnnecessary gives false
// for it.
struct DisconnectFromFacebookRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("disconnectFromFacebook")
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    // With no fields of its own, the record's body is an object holding just the token.
    BackendRequest::Fields(s, v);
  }
};

// The reply of every login: the new session, whether the player is new, the short id.
struct SessionReply : BackendResponse {
  // The key here is "sessionToken", while requests carry the same kind of record back under
  // "token". It is a nested record, walked through BackendSessionToken's own Fields.
  BackendSessionToken sessionToken;
  bool newUser = false;
  std::string shortId;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("sessionToken", s.sessionToken);
    v("newUser", s.newUser);
    v("shortId", s.shortId);
  }
};
// The four login replies add nothing and inherit SessionReply's Fields, so a field added there
// reaches all of them. Separate types still let code tell by type which login was answered.
struct AuthenticateWithDeviceIdResponse : SessionReply {};
struct ConnectWithGooglePlayGamesResponse : SessionReply {};
struct ConnectWithGameCenterResponse : SessionReply {};
struct ConnectWithFacebookResponse : SessionReply {};

// ---- Arena --------------------------------------------------------------------------

struct ChallengeRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("challenge")
  int rating = 0;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("rating", s.rating);
  }
};
struct ChallengeResponse : BackendResponse {
  // One nested object; "challengeMulti" uses the same key for an array, so the two replies cannot
  // stand in for each other. Until a reply fills it, this is a new Challenge, with tankLevel at -1
  // rather than 0.
  Challenge payload;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("payload", s.payload);
  }
};

struct MultiChallengeRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("challengeMulti")
  int rating = 0;
  int count = 0;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("rating", s.rating);
    v("count", s.count);
  }
};
struct MultiChallengeResponse : BackendResponse {
  // Nothing in the record ties the number of entries to the count that was asked for, so the
  // list's own size is the one to go by, and it may be empty.
  std::vector<Challenge> payload;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("payload", s.payload);
  }
};

struct PostChallengeRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("postChallenge")
  Challenge payload;
  // 1 is one against one and 2 two against two, as in ChallengeEvent.
  int versusMode = 1;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("payload", s.payload);
    v("versusMode", s.versusMode);
  }
};
struct PostChallengeResponse : BackendResponse {};

struct PostMultiChallengeRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("postMultiChallenge")
  Challenge payload;
  // Starts at 0, not at 1 as in PostChallengeRequest. Every field is written, so a sender that
  // leaves it alone sends 0.
  int versusMode = 0;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("payload", s.payload);
    v("versusMode", s.versusMode);
  }
};

// ---- Cloud copy and country ---------------------------------------------------------

struct PostSaveGameRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("postSaveGame")
  std::string saveData;  // Base64 of the JSON of the profile dictionary
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    // As Base64 the inner JSON needs no escaping of its quotes inside the body, but grows by a
    // third: 3000 bytes become 4000 characters.
    v("saveData", s.saveData);
  }
};
struct PostSaveGameResponse : BackendResponse {};

struct FetchSaveGameRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("fetchSaveGame")
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
  }
};
struct FetchSaveGameResponse : BackendResponse {
  // Look at error before decoding this: with DataNotFound there is no cloud copy to read.
  std::string saveData;  // the same form as posted
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("saveData", s.saveData);
  }
};

struct FetchCountryCodeRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("fetchCountryCode")
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
  }
};
struct FetchCountryCodeResponse : BackendResponse {
  std::string countryCode;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("countryCode", s.countryCode);
  }
};

// ---- Events -------------------------------------------------------------------------

struct EventStatusRequest : BackendRequest, AuthenticationUnnecessary {
  TREADFIRE_REQUEST_ROUTE("fetchEventStatus")
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
  }
};
struct EventStatusResponse : BackendResponse {
  int64_t startTime = 0;  // seconds since 1970 UTC
  int64_t endTime = 0;
  // The server's clock at the time of the reply, so IsEventActive does not depend on the device's
  // clock; it also does not advance while the reply is kept. With a start of 100 and an end of
  // 200, a serverTime of 200 is still active and 201 is not. Three times left at 0 also count as
  // active, so error has to be checked first.
  int64_t serverTime = 0;
  int minVersion = 0;
  std::string minVersionString;

  // startTime <= serverTime <= endTime, both ends included.
  bool IsEventActive() const { return startTime <= serverTime && serverTime <= endTime; }

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("startTime", s.startTime);
    v("endTime", s.endTime);
    v("serverTime", s.serverTime);
    v("minVersion", s.minVersion);
    v("minVersionString", s.minVersionString);
  }
};

struct EventOpponentRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("fetchEventOpponent")
  int winCount = 0;
  int lossCount = 0;
  int powerLevel = 0;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("winCount", s.winCount);
    v("lossCount", s.lossCount);
    v("powerLevel", s.powerLevel);
  }
};
struct EventOpponentResponse : BackendResponse {
  // A list even when the match needs a single opponent, so check that it is not empty before
  // taking the first. UnStrip turns an entry into the Challenge that ArenaMatchData and
  // ArenaMultiMatchData hold.
  std::vector<ChallengeStripped> payload;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("payload", s.payload);
  }
};

struct FetchActiveRunRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("fetchActiveRun")
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
  }
};
// EventRun::HandleActiveRun copies these values into the game's current run. It takes a const
// reference, so the derived reply of "postEventResult" can be passed to it as well.
struct FetchActiveRunResponse : BackendResponse {
  int winCount = 0;
  int lossCount = 0;
  int winStreak = 0;
  // A win count, not a number of rewards: with 3 here, the normal row's rewards with winsRequired
  // up to 3 have been granted. The next field is the same for the VIP row.
  int rewardsClaimed = 0;
  int vipRewardsClaimed = 0;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("winCount", s.winCount);
    v("lossCount", s.lossCount);
    v("winStreak", s.winStreak);
    v("rewardsClaimed", s.rewardsClaimed);
    v("vipRewardsClaimed", s.vipRewardsClaimed);
  }
};

struct PostEventResultRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("postEventResult")
  int result = 0;               // a MatchResult value
  std::string postResultToken;  // always ""
  // Its powerLevel travels next to the levels it is made from and is not worked out again here.
  // With boosterLevel 3 and tankLevel 5 it is 3 + 2 x 5 = 13, so a change to either level must be
  // followed by a new powerLevel.
  ChallengeStripped challenge;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("result", s.result);
    v("postResultToken", s.postResultToken);
    v("challenge", s.challenge);
  }
};
// The run after the result: the five fields of its base.
struct PostEventResultResponse : FetchActiveRunResponse {};

struct FetchLeaderboardRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("fetchLeaderboard")
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
  }
};
struct FetchLeaderboardResponse : BackendResponse {
  // Places count from 1, so the initial 0 is no place.
  int selfPosition = 0;
  std::vector<LeaderboardEntry> topPlayers;
  std::vector<LeaderboardEntry> aroundSelf;
  // Single rows rather than lists, so a missing one arrives as an all-empty row; ask IsNull()
  // before showing this or topStreak.
  LeaderboardEntry topDaily;
  LeaderboardEntry topStreak;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("selfPosition", s.selfPosition);
    v("topPlayers", s.topPlayers);
    v("aroundSelf", s.aroundSelf);
    v("topDaily", s.topDaily);
    v("topStreak", s.topStreak);
  }
};

struct FetchEventDataRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("fetchEventData")
  int timeType = 0;  // an EventTimeType value; the game asks for Current
  int clientVersion = 0;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("timeType", s.timeType);
    v("clientVersion", s.clientVersion);
  }
};
struct FetchEventDataResponse : BackendResponse {
  // The walk goes down through ChallengeEvent into its reward lists, where the base's fields come
  // first again: a progress reward is visited as id, type, rarity, amount, data, winsRequired.
  ChallengeEvent eventData;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("eventData", s.eventData);
  }
};

// Its reply is the plain BackendResponse.
struct StartEventRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("startEventRun")
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    // Only the session is sent, and the plain reply brings no counts; the run's numbers come with
    // "fetchActiveRun".
    BackendRequest::Fields(s, v);
  }
};

// ---- Mailbox ------------------------------------------------------------------------

// The reply of the mailbox routes: the mailbox as it stands after the call.
struct MailboxReply : BackendResponse {
  // The whole mailbox, so it replaces a list held from before; appending it would show remaining
  // mails twice.
  std::vector<Mail> mailbox;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendResponse::Fields(s, v);
    v("mailbox", s.mailbox);
  }
};

struct FetchMailboxRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("fetchMailbox")
  bool all = false;  // its meaning is the server's
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("all", s.all);
  }
};
struct FetchMailboxResponse : MailboxReply {};

struct ClaimMailboxItemRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("claimMailboxItem")
  std::string id;
  bool silent = false;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("id", s.id);
    v("silent", s.silent);
  }
};
// Does not say which reward was claimed, unlike the reply of "claimEventRewards".
struct ClaimMailboxItemResponse : MailboxReply {};

struct ClaimEventRewardsRequest : BackendRequest {
  TREADFIRE_REQUEST_ROUTE("claimEventRewards")
  bool isVip = false;  // the game always sends true
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendRequest::Fields(s, v);
    v("isVip", s.isVip);
  }
};
// The mailbox after the claim and the rewards of the mails the claim took (the client
// credits these, not what it expected).
struct ClaimEventRewardsResponse : MailboxReply {
  std::vector<BackendReward> claimed;
  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    // Goes through MailboxReply, not straight to BackendResponse, which would lose the mailbox.
    // The order is error, message, mailbox, claimed.
    MailboxReply::Fields(s, v);
    v("claimed", s.claimed);
  }
};

#undef TREADFIRE_REQUEST_ROUTE
