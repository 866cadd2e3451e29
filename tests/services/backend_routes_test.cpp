// One operation per route: what each sends, and the caches and flags it keeps.
#include <gtest/gtest.h>

#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/time.h"
#include "services/platform/platform_manager.h"
#include "tests/support/backend_fixture.h"

using testing_support::FakeReply;

namespace {

// Builds the JSON for one opponent. The event test passes level 4 instead of the default 2, so the
// level it reads back must have come from its own reply.
nlohmann::json Record(const std::string& name, int tankLevel = 2) {
  return {{"name", name}, {"tankId", "tank1"}, {"tankLevel", tankLevel}, {"boosterLevel", 1}, {"powerLevel", 5}};
}

// The type decides whether a mail counts as new: in the mailbox test -1 and 4 leave HasNewMail
// false, while 2 makes it true.
nlohmann::json MailJson(const std::string& id, int type) { return {{"mailId", id}, {"mailType", type}}; }

// The tests share one pattern: set the fake server's answer, call a BackendManager route, check
// what the call itself changed, then pump the replies and read both the body that was sent and the
// cached result. Those caches are statics, so a test that installs a hook, a listener or a
// platform state takes it out again before it ends.
class RoutesTest : public testing_support::BackendFixture {
 protected:
  // Starts a test logged in and with the login's replies drained, so that the requests and flags
  // it checks are its own. If an assertion fails here, GoogleTest skips the test body.
  void SetUp() override {
    StartClient();
    ASSERT_TRUE(LoggedIn());
    ASSERT_TRUE(PumpReplies());
  }
  // Sets the answer for a route, or replaces the one set before, which is how a test switches from
  // a good reply to an error. The callable is copied into the handler because the handler runs
  // after this function has returned, so a count kept between replies has to sit behind a shared
  // pointer.
  template <class F>
  void Answer(const std::string& route, F json) {
    server.On(route, [json](const nlohmann::json& body) { return FakeReply::Json(json(body)); });
  }
};

TEST_F(RoutesTest, OpponentRequestsCapTheRatingAndFillTheMatchData) {
  Answer("challenge", [](const nlohmann::json&) { return nlohmann::json{{"error", 0}, {"payload", Record("Bo")}}; });
  BackendManager::GetChallenge(1500);
  // Checked before any pumping: the call itself raises the flag, and the holder is filled only by
  // the reply.
  EXPECT_TRUE(BackendManager::IsRequestingChallenge);
  EXPECT_FALSE(PlayerDataManager::ArenaMatchData);
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(server.LastBody("challenge")["rating"], 999);
  EXPECT_FALSE(BackendManager::IsRequestingChallenge);
  ASSERT_TRUE(PlayerDataManager::ArenaMatchData);
  EXPECT_EQ(PlayerDataManager::ArenaMatchData->arenaPayload.name, "Bo");

  // The holder still has Bo from the first reply, so finding it empty after this error shows that
  // an old opponent does not survive a failed search.
  Answer("challenge", [](const nlohmann::json&) { return nlohmann::json{{"error", 4}}; });
  BackendManager::GetChallenge(300);
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(server.LastBody("challenge")["rating"], 300);
  EXPECT_FALSE(PlayerDataManager::ArenaMatchData) << "no challenge found: the holder stays empty";
  EXPECT_FALSE(BackendManager::IsRequestingChallenge);

  Answer("challengeMulti", [](const nlohmann::json&) {
    return nlohmann::json{{"error", 0}, {"payload", {Record("A"), Record("B"), Record("C")}}};
  });
  BackendManager::GetChallenges(1200, 3);
  ASSERT_TRUE(PumpReplies());
  // The cap of 999 applies to the multi request too: 1200 goes out as 999, while the count of 3
  // passes unchanged.
  EXPECT_EQ(server.LastBody("challengeMulti")["rating"], 999);
  EXPECT_EQ(server.LastBody("challengeMulti")["count"], 3);
  ASSERT_TRUE(PlayerDataManager::ArenaMultiMatchData);
  EXPECT_EQ(PlayerDataManager::ArenaMultiMatchData->arenaPayload.size(), 3u);
}

// The reply is an array whatever its length, and the length picks the holder: one record goes to
// ArenaMatchData, three go to ArenaMultiMatchData and none leaves both empty. The cases run in
// this order without clearing anything between them, so the case of three also shows the single
// holder being emptied, and the case of none the multi one.
TEST_F(RoutesTest, EventOpponentsFillOneHolderByTheirNumber) {
  // The hook supplies the run's counts at request time; 2 and 1 must come out as winCount and
  // lossCount in the body.
  BackendManager::CurrentEventRun = [] { return BackendManager::EventRunCounts{2, 1}; };
  struct Case {
    int records;
    bool single, multi;
  };
  for (Case c : {Case{1, true, false}, Case{3, false, true}, Case{0, false, false}}) {
    SCOPED_TRACE(c.records);
    Answer("fetchEventOpponent", [c](const nlohmann::json&) {
      nlohmann::json payload = nlohmann::json::array();
      for (int i = 0; i < c.records; ++i) payload.push_back(Record("R" + std::to_string(i), 4));
      return nlohmann::json{{"error", 0}, {"payload", payload}};
    });
    BackendManager::GetEventOpponent();
    EXPECT_TRUE(BackendManager::IsRequestingChallenge);
    ASSERT_TRUE(PumpReplies());
    EXPECT_FALSE(BackendManager::IsRequestingChallenge);
    EXPECT_EQ(PlayerDataManager::ArenaMatchData != nullptr, c.single);
    EXPECT_EQ(PlayerDataManager::ArenaMultiMatchData != nullptr, c.multi);
    nlohmann::json sent = server.LastBody("fetchEventOpponent");
    EXPECT_EQ(sent["winCount"], 2);
    EXPECT_EQ(sent["lossCount"], 1);
    EXPECT_EQ(sent["powerLevel"], PlayerDataManager::GetPowerLevel());
    if (c.single) {
      // A single opponent is unpacked from the array into the same holder the arena uses. Record
      // writes no rating, so the field reads 0.
      const Challenge& opponent = PlayerDataManager::ArenaMatchData->arenaPayload;
      EXPECT_EQ(opponent.tankLevel, 4) << "unstripped";
      EXPECT_EQ(opponent.rating, 0);
    }
    if (c.multi) {
      EXPECT_EQ(PlayerDataManager::ArenaMultiMatchData->arenaPayload[2].name, "R2");
    }
  }
  // The hook is static and would hand the counts 2 and 1 to tests that run later.
  BackendManager::CurrentEventRun = nullptr;
}

TEST_F(RoutesTest, APostedChallengeCapsTheRatingInTheCallersRecordAndNamesTheMode) {
  Answer("postChallenge", [](const nlohmann::json&) { return nlohmann::json{{"error", 0}}; });
  Challenge mine;
  mine.rating = 1200;
  mine.actualRating = 1200;
  mine.isVip = true;
  BackendManager::SendChallenge(mine, GameMode::Arena);
  // The cap is written into the caller's own struct, and during the call, since nothing has been
  // pumped yet. The uncapped 1200 lives on in actualRating, so a caller that needs the real value
  // afterwards must read that field.
  EXPECT_EQ(mine.rating, 999);
  EXPECT_EQ(mine.actualRating, 1200);
  ASSERT_TRUE(PumpReplies());
  nlohmann::json sent = server.LastBody("postChallenge");
  EXPECT_EQ(sent["payload"]["rating"], 999);
  EXPECT_EQ(sent["payload"]["actualRating"], 1200);
  // The mode travels as a number: Arena is 1 and Arena2v2 is 2.
  EXPECT_EQ(sent["versusMode"], 1);
  BackendManager::SendChallenge(mine, GameMode::Arena2v2);
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(server.LastBody("postChallenge")["versusMode"], 2);
}

// Follows the two run flags through three routes: a fetch that finds a finished run, a start that
// opens one, and a posted loss that closes it.
TEST_F(RoutesTest, EventRunRepliesKeepTheRunFlags) {
  // Three losses mean the run is over, so this reply sets activeRunFetched but must leave
  // IsEventRunActive false.
  Answer("fetchActiveRun", [](const nlohmann::json&) { return nlohmann::json{{"error", 0}, {"lossCount", 3}}; });
  int seenRuns = 0;
  // Adding up the losses also counts the notifications: one gives 3, a second would give 6.
  int token = BackendManager::OnActiveRun.Add([&](const FetchActiveRunResponse& r) { seenRuns += r.lossCount; });
  int calls = 0;
  // Holding the reply keeps the first fetch in flight while the second is asked for. The declined
  // call gets no callback, not even with an error, so its caller must not wait for one.
  server.Hold("fetchActiveRun", true);
  BackendManager::FetchActiveRun([&](const FetchActiveRunResponse&) { ++calls; });
  BackendManager::FetchActiveRun([&](const FetchActiveRunResponse&) { ++calls; });
  EXPECT_FALSE(BackendManager::activeRunFetched);
  server.Hold("fetchActiveRun", false);
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(server.Count("fetchActiveRun"), 1) << "one in flight at a time; the second is declined";
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(BackendManager::activeRunFetched);
  EXPECT_FALSE(BackendManager::IsEventRunActive);
  EXPECT_EQ(seenRuns, 3) << "the event screen hears of the run";
  // The listener refers to a local of this test, so it has to go before the test returns.
  BackendManager::OnActiveRun.Remove(token);

  Answer("startEventRun", [](const nlohmann::json&) { return nlohmann::json{{"error", 0}}; });
  // Reset by hand, so that the true value below can only come from starting the run.
  BackendManager::activeRunFetched = false;
  BackendManager::StartNewRun(nullptr);
  ASSERT_TRUE(PumpReplies());
  EXPECT_TRUE(BackendManager::IsEventRunActive);
  EXPECT_TRUE(BackendManager::activeRunFetched);

  Answer("postEventResult", [](const nlohmann::json&) { return nlohmann::json{{"error", 0}, {"lossCount", 3}}; });
  ChallengeStripped me;
  me.isVip = true;
  std::optional<PostEventResultResponse> result;
  BackendManager::PostEventMatchResult(MatchResult::Loss, me, [&](const PostEventResultResponse& r) { result = r; });
  ASSERT_TRUE(PumpReplies());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->lossCount, 3);
  EXPECT_FALSE(BackendManager::IsEventRunActive) << "a third loss ends the run";
  nlohmann::json sent = server.LastBody("postEventResult");
  // A loss goes out as -1. The token field is sent as an empty string and not left out: a missing
  // key would read as null here and fail the comparison.
  EXPECT_EQ(sent["result"], -1);
  EXPECT_EQ(sent["postResultToken"], "");
  EXPECT_EQ(sent["challenge"]["isVip"], true);
}

// Goes through the three outcomes in turn: a good reply fills the cache, error 7 leaves an empty
// cache empty, and error 8 empties a filled one.
TEST_F(RoutesTest, TheEventDefinitionIsFetchedOnceUnlessTheServerCallsTheRequestInvalid) {
  Answer("fetchEventData", [](const nlohmann::json&) {
    return nlohmann::json{{"error", 0}, {"eventData", {{"versusMode", 2}, {"eventName", {{{"lang", "en"}, {"trans", "Siege"}}}}}}};
  });
  int calls = 0;
  BackendManager::FetchEventData(EventTimeType::Current, [&](const FetchEventDataResponse&) { ++calls; });
  EXPECT_TRUE(BackendManager::fetchingEventData);
  ASSERT_TRUE(PumpReplies());
  EXPECT_FALSE(BackendManager::fetchingEventData);
  ASSERT_TRUE(BackendManager::eventData);
  EXPECT_EQ(BackendManager::eventData->versusMode, 2);
  EXPECT_EQ(BackendManager::eventData->GetLocalizedName(""), "Siege");
  nlohmann::json sent = server.LastBody("fetchEventData");
  EXPECT_EQ(sent["timeType"], 0);
  EXPECT_EQ(sent["clientVersion"], 1);
  BackendManager::FetchEventData(EventTimeType::Current, [&](const FetchEventDataResponse&) { ++calls; });
  // Nothing is in flight at this point. A caller that needs the definition must look at eventData
  // first, because its callback stays silent when the cache is full.
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(calls, 1) << "a cached definition sends nothing and calls nothing back";
  EXPECT_EQ(server.Count("fetchEventData"), 1);

  // Without this reset the cached definition would stop the next fetch, and the error would never
  // be asked for.
  BackendManager::eventData.reset();
  Answer("fetchEventData", [](const nlohmann::json&) { return nlohmann::json{{"error", 7}}; });
  BackendManager::FetchEventData(EventTimeType::Current, nullptr);
  ASSERT_TRUE(PumpReplies());
  EXPECT_FALSE(BackendManager::eventData) << "a failed reply caches nothing";

  // Two requests in flight: the later InvalidRequest drops what the earlier one cached.
  auto answered = std::make_shared<int>(0);
  // The first answer carries a definition with version 4, the second is error 8. The counter is
  // shared with the handler, so the test can confirm at the end that both answers were given.
  Answer("fetchEventData", [answered](const nlohmann::json&) {
    return ++*answered == 1 ? nlohmann::json{{"error", 0}, {"eventData", {{"version", 4}}}} : nlohmann::json{{"error", 8}};
  });
  // Both requests have to leave before either reply lands, since a filled cache would stop the
  // second. Unlike the active run, a second fetch is not declined while the first is in flight.
  server.Hold("fetchEventData", true);
  BackendManager::FetchEventData(EventTimeType::Current, nullptr);
  BackendManager::FetchEventData(EventTimeType::Current, nullptr);
  // Four requests: one for the good definition, one for error 7 and the two held here. The call
  // answered from the cache added none.
  ASSERT_TRUE(PumpUntil([&] { return server.Count("fetchEventData") == 4; }));
  // Lets one reply through and waits until it is cached, so that the second reply really has
  // something to drop.
  server.Release("fetchEventData", 1);
  ASSERT_TRUE(PumpUntil([&] { return BackendManager::eventData != nullptr; }));
  server.Hold("fetchEventData", false);
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(*answered, 2);
  EXPECT_FALSE(BackendManager::eventData) << "an invalid request drops the definition";
}

TEST_F(RoutesTest, MailboxCachesFollowFetchesAndClaimsButTheFetchFlagBelongsToTheFetch) {
  Answer("fetchMailbox", [](const nlohmann::json&) {
    return nlohmann::json{{"error", 0}, {"mailbox", {MailJson("s", -1), MailJson("w", 4)}}};
  });
  BackendManager::FetchMailbox(nullptr, true);
  EXPECT_TRUE(BackendManager::fetchingMailbox);
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(server.LastBody("fetchMailbox")["all"], true);
  EXPECT_EQ(BackendManager::mailbox.size(), 2u);
  EXPECT_FALSE(BackendManager::HasNewMail()) << "only silent kinds";
  // Kept to tell which of the claims below move the fetch time.
  DateTime fetched = BackendManager::mailboxFetchTime;

  Answer("claimMailboxItem", [](const nlohmann::json&) {
    return nlohmann::json{{"error", 0}, {"mailbox", {MailJson("g", 2)}}};
  });
  // Lets the clock move on, so that a fetch time rewritten by the claim would differ from the one
  // kept.
  game.RunSeconds(2);
  BackendManager::ClaimMailboxItem("s", nullptr, true);
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(BackendManager::mailbox.size(), 2u) << "a silent claim leaves the cache to its caller";
  EXPECT_EQ(BackendManager::mailboxFetchTime, fetched);
  nlohmann::json sent = server.LastBody("claimMailboxItem");
  EXPECT_EQ(sent["id"], "s");
  EXPECT_EQ(sent["silent"], true);

  // Only the fetch is held, so the claim sent after it is answered first. One request left in
  // flight then means that the claim is done and the fetch still open.
  server.Hold("fetchMailbox", true);
  BackendManager::FetchMailbox(nullptr, false);
  BackendManager::ClaimMailboxItem("g", nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return BackendManager::RequestsInFlight() == 1; }));
  EXPECT_TRUE(BackendManager::fetchingMailbox) << "the claim's reply leaves the fetch in flight";
  EXPECT_TRUE(BackendManager::HasNewMail()) << "a claim's mailbox replaces the cache";
  EXPECT_GT(BackendManager::mailboxFetchTime, fetched);
  server.Hold("fetchMailbox", false);
  ASSERT_TRUE(PumpReplies());
  EXPECT_FALSE(BackendManager::fetchingMailbox);

  Answer("claimEventRewards", [](const nlohmann::json&) {
    return nlohmann::json{{"error", 0}, {"mailbox", {MailJson("prize", 0)}}};
  });
  DateTime before = BackendManager::mailboxFetchTime;
  // This claim replaces the mailbox but leaves the fetch time alone, unlike the claim of a single
  // item above. The two seconds make that difference visible.
  game.RunSeconds(2);
  BackendManager::ClaimProgressRewards(nullptr);
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(server.LastBody("claimEventRewards")["isVip"], true);
  ASSERT_EQ(BackendManager::mailbox.size(), 1u);
  EXPECT_EQ(BackendManager::mailbox[0].mailId, "prize");
  EXPECT_EQ(BackendManager::mailboxFetchTime, before);
}

TEST_F(RoutesTest, ThePlatformConnectWaitsForTheSignInThenTakesTheSession) {
  Answer("connectWithGooglePlayGames", [](const nlohmann::json&) {
    return nlohmann::json{{"error", 0},
                          {"sessionToken", {{"sequence", 9}, {"token", "platform-session"}, {"expirationTimeUtc", "1/1/2100 1:00:00 AM"}}},
                          {"newUser", true},
                          {"shortId", "P9"}};
  });
  PlatformManager::Scripted().signedIn = false;
  PlatformManager::Scripted().userId = "g-77";
  BackendManager::ConnectWithPlayGamesServices();
  // Gives the waiting connect twenty frames in which it could send too early.
  game.RunFrames(20);
  EXPECT_EQ(server.Count("connectWithGooglePlayGames"), 0) << "not before the user is signed in";
  // Changing the sign-in state is enough: the connect called earlier goes on by itself and its
  // reply replaces the device session.
  PlatformManager::Scripted().signedIn = true;
  ASSERT_TRUE(PumpUntil([&] { return client->_sessionToken && client->_sessionToken->token == "platform-session"; }));
  nlohmann::json sent = server.LastBody("connectWithGooglePlayGames");
  EXPECT_EQ(sent["playerId"], "g-77");
  EXPECT_EQ(sent["authCode"], "");

  Answer("connectWithGooglePlayGames", [](const nlohmann::json&) { return nlohmann::json{{"error", 5}}; });
  int popups = 0;
  int token = BackendManager::OnConnectionError.Add([&] { ++popups; });
  BackendManager::ConnectWithPlayGamesServices();
  ASSERT_TRUE(PumpReplies());
  // Waits for the error event itself, which need not come in the same frame as the reply.
  ASSERT_TRUE(PumpUntil([&] { return popups == 1; }));
  EXPECT_EQ(client->_sessionToken->token, "platform-session") << "a failed connect keeps the session";
  BackendManager::OnConnectionError.Remove(token);
  // The scripted platform is shared, so it goes back to signed out with no user.
  PlatformManager::Scripted().signedIn = false;
  PlatformManager::Scripted().userId.clear();
}

}  // namespace
