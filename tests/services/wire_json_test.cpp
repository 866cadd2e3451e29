// The JSON form of the server's records: field order and defaults on the way out, and
// the overwrite of a prepared reply on the way in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "services/messages/messages.h"
#include "services/messages/token_expiry.h"
#include "services/messages/wire_json.h"

namespace {

// Each case builds its record inside `write`, so the table can hold requests and replies of
// unrelated types and still compare plain text.
struct WriteCase {
  const char* what;
  std::function<std::string()> write;
  const char* json;
};

// The gun, engine and armor levels and facebookId are left at their defaults. The other values are
// chosen so that a field written in the wrong place shows, and so that Strip gives a power level
// of 4 + 2 * 7 = 18.
Challenge SomeChallenge() {
  Challenge c;
  c.name = "Ann";
  c.tankId = "tank3";
  c.skin = 2;
  c.tankLevel = 7;
  c.boosterId = "cobraMine";
  c.boosterCount = 11;
  c.boosterLevel = 4;
  c.rating = 999;
  c.actualRating = 1200;
  c.countryCode = "FI";
  c.isVip = true;
  return c;
}

TEST(WireJson, RequestsWriteTheTokenFirstThenEveryFieldInOrder) {
  const WriteCase cases[] = {
      {"login before any session", [] {
         // The token is written even though no session exists: sequence 0 and two empty texts, not
         // a missing or null member.
         AuthenticateWithDeviceIdRequest r;
         r.deviceId = "dev";
         return wire::ToJson(r);
       },
       R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""},"deviceId":"dev"})"},
      {"a request without fields", [] { return wire::ToJson(FetchSaveGameRequest{}); },
       R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""}})"},
      {"a held session", [] {
         FetchMailboxRequest r;
         // The largest unsigned 64-bit number. It must come out digit for digit; passed through a
         // double it would be rounded to 18446744073709551616.
         r.token = {18446744073709551615ull, "abc", "3/7/2027 4:05:09 PM"};
         r.all = true;
         return wire::ToJson(r);
       },
       R"({"token":{"sequence":18446744073709551615,"token":"abc","expirationTimeUtc":"3/7/2027 4:05:09 PM"},"all":true})"},
      {"a new challenge record", [] { return wire::ToJson(PostChallengeRequest{}); },
       R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""},"payload":{"name":"","facebookId":"","tankId":"",)"
       R"("skin":0,"gunLevel":0,"engineLevel":0,"armorLevel":0,"tankLevel":-1,"boosterId":"","boosterCount":0,)"
       R"("boosterLevel":0,"rating":0,"actualRating":0,"countryCode":"","isVip":false},"versusMode":1})"},
      {"a filled challenge record", [] {
         PostChallengeRequest r;
         // Set against the case above, this shows that the defaults, such as tankLevel -1 and
         // versusMode 1, give way to values that were set.
         r.payload = SomeChallenge();
         r.versusMode = 2;
         return wire::ToJson(r);
       },
       R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""},"payload":{"name":"Ann","facebookId":"",)"
       R"("tankId":"tank3","skin":2,"gunLevel":0,"engineLevel":0,"armorLevel":0,"tankLevel":7,)"
       R"("boosterId":"cobraMine","boosterCount":11,"boosterLevel":4,"rating":999,"actualRating":1200,)"
       R"("countryCode":"FI","isVip":true},"versusMode":2})"},
      {"an event result", [] {
         PostEventResultRequest r;
         r.result = -1;
         // The stripped record has its own field order and a powerLevel, and it leaves out both
         // ratings, the booster count and the gun, engine and armor levels.
         r.challenge = SomeChallenge().Strip();
         return wire::ToJson(r);
       },
       R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""},"result":-1,"postResultToken":"",)"
       R"("challenge":{"name":"Ann","facebookId":"","countryCode":"FI","tankId":"tank3","boosterId":"cobraMine",)"
       R"("tankLevel":7,"boosterLevel":4,"powerLevel":18,"skin":2,"isVip":true}})"},
      {"the event definition's request", [] {
         FetchEventDataRequest r;
         // Negative numbers are written as they are for signed fields.
         r.timeType = -1;
         r.clientVersion = 1;
         return wire::ToJson(r);
       },
       R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""},"timeType":-1,"clientVersion":1})"},
      {"a claim", [] {
         ClaimMailboxItemRequest r;
         // The quote inside the id must be escaped, or it would end the JSON text early.
         r.id = "m\"1";
         r.silent = true;
         return wire::ToJson(r);
       },
       R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""},"id":"m\"1","silent":true})"},
      {"text stays UTF-8; broken bytes become U+FFFD", [] {
         PostSaveGameRequest r;
         r.saveData = "\xC3\xA9\xFF";
         return wire::ToJson(r);
       },
       "{\"token\":{\"sequence\":0,\"token\":\"\",\"expirationTimeUtc\":\"\"},\"saveData\":\"\xC3\xA9\xEF\xBF\xBD\"}"},
      {"a reply with lists and nested records", [] {
         // The error goes out as its number, an empty list as [], and a record that was not set is
         // written in full with its defaults rather than as null.
         FetchLeaderboardResponse r;
         r.error = BackendError::DataNotFound;
         r.topPlayers.push_back({"Bo", 1, 5, "SE", ""});
         return wire::ToJson(r);
       },
       R"({"error":6,"message":"","selfPosition":0,"topPlayers":[{"name":"Bo","position":1,"winCount":5,)"
       R"("countryCode":"SE","facebookId":""}],"aroundSelf":[],"topDaily":{"name":"","position":0,"winCount":0,)"
       R"("countryCode":"","facebookId":""},"topStreak":{"name":"","position":0,"winCount":0,"countryCode":"",)"
       R"("facebookId":""}})"},
  };
  for (const WriteCase& c : cases) EXPECT_EQ(c.write(), c.json) << c.what;
}

TEST(WireJson, EveryRouteHasItsName) {
  // The pointers are owned by this table and freed in the loop below, through the base class. That
  // relies on BackendRequest having a virtual destructor.
  const std::pair<const BackendRequest*, const char*> routes[] = {
      {new AuthenticateWithDeviceIdRequest, "authenticateWithDeviceId"},
      {new ConnectWithGooglePlayGamesRequest, "connectWithGooglePlayGames"},
      {new ConnectWithGameCenterRequest, "connectWithGameCenter"},
      {new ConnectWithFacebookRequest, "connectWithFacebook"},
      {new DisconnectFromFacebookRequest, "disconnectFromFacebook"},
      {new ChallengeRequest, "challenge"},
      {new MultiChallengeRequest, "challengeMulti"},
      {new PostChallengeRequest, "postChallenge"},
      {new PostMultiChallengeRequest, "postMultiChallenge"},
      {new PostSaveGameRequest, "postSaveGame"},
      {new FetchSaveGameRequest, "fetchSaveGame"},
      {new FetchCountryCodeRequest, "fetchCountryCode"},
      {new EventStatusRequest, "fetchEventStatus"},
      {new EventOpponentRequest, "fetchEventOpponent"},
      {new PostEventResultRequest, "postEventResult"},
      {new FetchLeaderboardRequest, "fetchLeaderboard"},
      {new FetchEventDataRequest, "fetchEventData"},
      {new FetchActiveRunRequest, "fetchActiveRun"},
      {new StartEventRequest, "startEventRun"},
      {new FetchMailboxRequest, "fetchMailbox"},
      {new ClaimMailboxItemRequest, "claimMailboxItem"},
      {new ClaimEventRewardsRequest, "claimEventRewards"},
  };
  for (auto& [request, route] : routes) {
    // EXPECT rather than ASSERT, so a wrong name does not leave the loop before the request is
    // deleted. STREQ compares the characters; EXPECT_EQ would compare two pointers.
    EXPECT_STREQ(request->Route(), route);
    delete request;
  }
  // Decided at compile time from the type alone, so a request that changes sides stops the build
  // instead of failing a run.
  static_assert(IsAuthenticationUnnecessary<EventStatusRequest>());
  static_assert(IsAuthenticationUnnecessary<AuthenticateWithDeviceIdRequest>());
  static_assert(!IsAuthenticationUnnecessary<FetchMailboxRequest>());
}

// What one reply does to a record prepared with UnknownError and "prepared". Finding both values
// again after a refusal shows that nothing was applied.
struct MergeCase {
  const char* reply;
  bool readable;
  BackendError error;
  std::string countryCode;
};

TEST(WireJson, AReplyOverwritesOnlyWhatItNames) {
  // Unknown members are skipped and order does not matter. 3.0 counts as a whole number, 0.5 does
  // not. 4294967296 is 2 to the power 32: cut to 32 bits it would become 0 and pass for Ok.
  // Several refused replies start with a valid "error":0, which must not be applied before the
  // fault further on is found.
  const MergeCase cases[] = {
      {"{}", true, BackendError::UnknownError, "prepared"},
      {R"({"error":0})", true, BackendError::Ok, "prepared"},
      {R"({"error":0,"countryCode":"FI"})", true, BackendError::Ok, "FI"},
      {R"({"countryCode":"FI","unknown":[1,{"x":2}],"error":7})", true, BackendError::ServerBusy, "FI"},
      {R"({"error":3.0})", true, BackendError::InvalidToken, "prepared"},
      {"", false, BackendError::UnknownError, "prepared"},
      {"not JSON", false, BackendError::UnknownError, "prepared"},
      {R"({"error":0,"countryCode":"FI")", false, BackendError::UnknownError, "prepared"},  // truncated
      {"[0]", false, BackendError::UnknownError, "prepared"},
      {"0", false, BackendError::UnknownError, "prepared"},
      {R"({"error":"0"})", false, BackendError::UnknownError, "prepared"},
      {R"({"error":0,"countryCode":7})", false, BackendError::UnknownError, "prepared"},
      {R"({"error":0,"countryCode":null})", false, BackendError::UnknownError, "prepared"},
      {R"({"error":0.5})", false, BackendError::UnknownError, "prepared"},
      {R"({"error":4294967296})", false, BackendError::UnknownError, "prepared"},
      {"{\"error\":0,\"countryCode\":\"\xFF\"}", false, BackendError::UnknownError, "prepared"},
  };
  for (const MergeCase& c : cases) {
    // A new record for each case, so that no case sees what an earlier reply left behind.
    FetchCountryCodeResponse r;
    r.error = BackendError::UnknownError;
    r.countryCode = "prepared";
    wire::ReadResult result = wire::Merge(c.reply, r);
    EXPECT_EQ(result.ok, c.readable) << c.reply;
    // The error text is filled exactly when the read failed, so either can be used to tell.
    EXPECT_EQ(result.ok, result.error.empty()) << c.reply;
    EXPECT_EQ(r.error, c.error) << c.reply;
    EXPECT_EQ(r.countryCode, c.countryCode) << c.reply;
  }
}

TEST(WireJson, NestedRecordsAndListsAreReadAfreshAndWrongTypesDeepInsideRefuseTheWhole) {
  ChallengeResponse r;
  r.payload.name = "old";
  // A value that the reply below does not mention, to tell replacing the nested record from
  // merging into it. At the top level unnamed fields are kept; inside a named record they return
  // to their defaults, so 5 becomes 0.
  r.payload.rating = 5;
  ASSERT_TRUE(wire::Merge(R"({"error":0,"payload":{"name":"new"}})", r));
  EXPECT_EQ(r.payload.name, "new");
  EXPECT_EQ(r.payload.rating, 0) << "a named record replaces the field";
  EXPECT_EQ(r.payload.tankLevel, -1) << "with its own defaults";

  FetchMailboxResponse m;
  // Three empty items mark the old list; a refused reply must leave all three.
  m.mailbox.resize(3);
  // The first item is sound and the second is not, so a reader that filled the list as it went
  // would have changed it already. The text "9" is not converted to a number.
  wire::ReadResult bad = wire::Merge(R"({"error":0,"mailbox":[{"mailId":"a"},{"reward":{"amount":"9"}}]})", m);
  EXPECT_FALSE(bad);
  // The error names the place as a path with indexes from 0, so /mailbox/1 is the second item.
  EXPECT_EQ(bad.error, "/mailbox/1/reward/amount: expected a whole number");
  EXPECT_EQ(m.mailbox.size(), 3u) << "nothing of a refused reply is applied";
  EXPECT_EQ(m.error, BackendError::Ok);

  // The list is replaced, not appended to: three items become one.
  ASSERT_TRUE(wire::Merge(R"({"mailbox":[{"mailId":"a","mailType":-1,"reward":{"amount":-3}}]})", m));
  ASSERT_EQ(m.mailbox.size(), 1u);
  EXPECT_EQ(m.mailbox[0].reward.amount, -3);
}

TEST(WireJson, DeepNestingIsRefusedBeforeParsing) {
  // The brackets are balanced, so the text is refused for its depth and not for its syntax. It
  // sits under an unknown name, which would otherwise be skipped. A parser that calls itself for
  // each level could run out of stack on 100000 of them, which is why the depth is checked first.
  std::string deep = R"({"error":0,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  FetchCountryCodeResponse r;
  r.error = BackendError::UnknownError;
  wire::ReadResult result = wire::Merge(deep, r);
  EXPECT_FALSE(result);
  EXPECT_EQ(r.error, BackendError::UnknownError);
  // These brackets are never closed, but they are only characters of a text. A depth check that
  // did not track quotes would refuse this valid reply.
  EXPECT_TRUE(wire::Merge(R"({"error":0,"message":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", r))
      << "brackets inside texts do not count";
}

TEST(WireJson, RecordsRoundTripThroughTheirJson) {
  FetchEventDataResponse out;
  out.eventData.eventName = {{"en", "Siege"}, {"fi", "Piiritys"}};
  out.eventData.versusMode = 2;
  out.eventData.iconType = -1;
  // Each field gets a different number, so two fields swapped on the way would show.
  EventProgressReward p;
  p.type = 2;
  p.rarity = 3;
  p.amount = 1;
  p.winsRequired = 4;
  out.eventData.progressRewards = {p};
  out.eventData.vipProgressRewards = {p};
  EventEndReward e;
  e.startPos = 1;
  e.endPos = 10;
  e.data = "tank9";
  out.eventData.endRewards = {e};
  FetchEventDataResponse in;
  ASSERT_TRUE(wire::Merge(wire::ToJson(out), in));
  // Comparing the two texts covers every field that is written, but a field missing from the
  // writer would be missing on both sides. The checks below therefore read two values from the
  // record itself.
  EXPECT_EQ(wire::ToJson(in), wire::ToJson(out));
  EXPECT_EQ(in.eventData.progressRewards[0].winsRequired, 4);
  EXPECT_EQ(in.eventData.endRewards[0].endPos, 10);

  AuthenticateWithDeviceIdRequest request;
  // Requests can be read as well as replies. The token leaves out its expiry, which is allowed
  // because missing members are not an error.
  ASSERT_TRUE(wire::Merge(R"({"token":{"sequence":3,"token":"t"},"deviceId":"d"})", request));
  EXPECT_EQ(request.token.sequence, 3u);
  EXPECT_EQ(request.deviceId, "d");
  // Stored in the unsigned 64-bit sequence, -1 would wrap to 18446744073709551615.
  EXPECT_FALSE(wire::Merge(R"({"token":{"sequence":-1}})", request)) << "an unsigned field refuses negatives";
}

TEST(WireRecords, NamesStripsAndEmptyRows) {
  ChallengeEvent ev;
  EXPECT_EQ(ev.GetLocalizedName(""), "");
  // The names are a list of pairs and may repeat a language, so the lookup has to settle which one
  // counts.
  ev.eventName = {{"en", "First"}, {"de", "Erste"}, {"en", "Second"}};
  EXPECT_EQ(ev.GetLocalizedName(""), "Second") << "empty looks for en; the later one wins";
  // A null language is accepted and treated like an empty one.
  EXPECT_EQ(ev.GetLocalizedName(nullptr), "Second");
  EXPECT_EQ(ev.GetLocalizedName("de"), "Erste");
  EXPECT_EQ(ev.GetLocalizedName("DE"), "") << "ordinal comparison";

  EXPECT_TRUE(LeaderboardEntry{}.IsNull());
  LeaderboardEntry first;
  // A position alone is enough to make a row count as filled; the name is still empty here.
  first.position = 1;
  EXPECT_FALSE(first.IsNull());

  EventStatusResponse status;
  status.startTime = 10;
  status.endTime = 20;
  // Set exactly to endTime, the edge where < and <= differ; one second later the event is over.
  status.serverTime = 20;
  EXPECT_TRUE(status.IsEventActive()) << "the reply's own check includes the end";
  status.serverTime = 21;
  EXPECT_FALSE(status.IsEventActive());

  ChallengeStripped s = SomeChallenge().Strip();
  // Booster level plus twice the tank level, 18 for this record. It is worked out by Strip and is
  // not a field of Challenge.
  EXPECT_EQ(s.powerLevel, 4 + 2 * 7);
  // UnStrip can restore just what Strip kept. The ratings 999 and 1200 and the 11 boosters are
  // lost and come back as 0.
  Challenge back = s.UnStrip();
  EXPECT_EQ(back.tankLevel, 7) << "the stripped level, not -1";
  EXPECT_EQ(back.rating, 0);
  EXPECT_EQ(back.actualRating, 0);
  EXPECT_EQ(back.boosterCount, 0);
  EXPECT_EQ(back.name, "Ann");

  // Strip passes the name through this hook when one is set. The hook is static, so it is reset
  // below; otherwise names would stay masked in every later test of the same process.
  Challenge::NameMask = [](const std::string& n) { return std::string(n.size(), '*'); };
  EXPECT_EQ(SomeChallenge().Strip().name, "***");
  Challenge::NameMask = nullptr;
}

}  // namespace

namespace {

TEST(TokenExpiry, ReadsOnlyTheInvariantFormAndWritesIt) {
  int64_t t = 0;
  ASSERT_TRUE(wire::ParseExpiry("3/7/2027 4:05:09 PM", t));
  // Seconds since 1970 in UTC: 1804377600 is midnight on 7 March 2027, and 4:05:09 PM adds 57909.
  EXPECT_EQ(t, 1804435509);
  EXPECT_EQ(wire::FormatExpiry(t), "3/7/2027 4:05:09 PM");
  // The 12-hour clock has no hour 0: midnight is 12 AM, and 43200 s, twelve hours later, is 12 PM.
  // A plain hour % 12 would write 0 for both.
  EXPECT_EQ(wire::FormatExpiry(0), "1/1/1970 12:00:00 AM");
  EXPECT_EQ(wire::FormatExpiry(43200), "1/1/1970 12:00:00 PM");
  // The last second of a year, where an error of one would change every part of the date.
  EXPECT_EQ(wire::FormatExpiry(1767225599), "12/31/2025 11:59:59 PM");
  EXPECT_EQ(wire::FormatExpiry(1709164800), "2/29/2024 12:00:00 AM");
  ASSERT_TRUE(wire::ParseExpiry("12/31/1969 11:59:59 PM", t));
  // Times before 1970 are negative, so -1 is a real result here. Failure has to be read from the
  // return value, not from the time.
  EXPECT_EQ(t, -1);
  ASSERT_TRUE(wire::ParseExpiry("02/29/2028 12:30:00 AM", t)) << "two-digit month and a leap day";
  // Reading accepts a leading zero in the month, writing leaves it out, so a text may come back
  // shorter than it went in.
  EXPECT_EQ(wire::FormatExpiry(t), "2/29/2028 12:30:00 AM");
  // Each text breaks one rule or a few: ISO order, a 24-hour time, a lower-case pm, a two-digit
  // year, 29 February outside a leap year, month 13, one-digit minutes, hour 0, and a space too
  // many at the end or in the middle.
  for (const char* bad : {"2027-03-07T16:05:09Z", "", "3/7/2027 16:05:09", "3/7/2027 4:05:09 pm", "3/7/27 4:05:09 PM",
                          "2/29/2027 4:05:09 PM", "13/1/2027 1:00:00 AM", "3/7/2027 4:5:09 PM", "3/7/2027 0:05:09 AM",
                          "3/7/2027 4:05:09 PM ", "3/7/2027  4:05:09 PM"}) {
    // A failed parse must leave the caller's value alone, so it starts with a number that no parse
    // here would give.
    int64_t kept = 42;
    EXPECT_FALSE(wire::ParseExpiry(bad, kept)) << bad;
    EXPECT_EQ(kept, 42) << bad;
  }
}

}  // namespace
