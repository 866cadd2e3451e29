// The client's session: the device login, where the token is kept, the stored token's
// expiry, one callback per request through the new login after InvalidToken, and a 500
// that carries a good reply.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/helpers/utc.h"
#include "core/player/player_data_manager.h"
#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "engine/core/time.h"
#include "services/analytics/tank_analytics.h"
#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "services/messages/token_expiry.h"
#include "services/messages/wire_json.h"
#include "tests/support/backend_fixture.h"
#include "services/backend/cloud_sync.h"

using testing_support::FakeReply;

namespace {

// Uses the mailbox request as its probe: it needs a session, so the token in its body shows which
// session the client held when it was sent, and its Outcome shows how often and with what the
// caller was answered.
class SessionTest : public testing_support::BackendFixture {
 protected:
  // A mailbox request's reply and how often it was called back.
  struct Outcome {
    int calls = 0;
    FetchMailboxResponse reply;
  };
  // The callback shares ownership of the outcome, so a late reply still has somewhere to write
  // after the test has let go of it.
  std::shared_ptr<Outcome> FetchMailbox() {
    auto out = std::make_shared<Outcome>();
    BackendManager::FetchMailbox(
        [out](const FetchMailboxResponse& r) {
          // Counted and not just flagged, so that a second callback for the same request shows up.
          ++out->calls;
          out->reply = r;
        },
        false);
    return out;
  }
  // Writes a token in the JSON form the client stores, with the expiry given in seconds and turned
  // into the text FormatExpiry produces.
  static std::string TokenJson(const std::string& token, int64_t expiry) {
    return wire::ToJson(BackendSessionToken{7, token, wire::FormatExpiry(expiry)});
  }
};

// The start of a request body sent without a session. The outer brace stays open, so a test can
// append the route's own fields.
constexpr const char* kNoToken = R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""})";

TEST_F(SessionTest, ARequestBeforeLoginCarriesTheEmptyTokenAndTheLoginTheDeviceId) {
  StartClient(false);
  auto out = FetchMailbox();
  ASSERT_TRUE(PumpUntil([&] { return out->calls == 1 && server.Count("authenticateWithDeviceId") == 1; }));
  ASSERT_EQ(server.RawBodies("fetchMailbox").size(), 1u);
  // Compared as raw text, which also fixes the order of the keys: the token comes first, then the
  // route's field.
  EXPECT_EQ(server.RawBodies("fetchMailbox")[0], std::string(kNoToken) + R"(,"all":false})");
  EXPECT_EQ(out->reply.error, BackendError::UnknownError) << "the fake answers {\"error\":1} without a handler";
  std::string deviceId = server.LastBody("authenticateWithDeviceId")["deviceId"];
  EXPECT_EQ(deviceId.size(), 32u);
}

TEST_F(SessionTest, ARequestThatNeedsASessionWaitsForTheLoginUnderWayTheStatusDoesNot) {
  // Held before the client starts, so that its very first login already stays unanswered.
  server.Hold("authenticateWithDeviceId", true);
  StartClient();
  server.On("fetchEventStatus", [](const nlohmann::json&) { return FakeReply::Json({{"error", 0}}); });
  auto out = FetchMailbox();
  BackendManager::FetchEventStatus(nullptr, true);
  ASSERT_TRUE(PumpUntil([&] { return server.Count("fetchEventStatus") == 1; })) << "the status needs no session";
  // Half a second of pumping gives the mailbox request the chance to leave too early.
  PumpSeconds(game, server, 0.5);
  EXPECT_EQ(server.Count("fetchMailbox"), 0) << "the mailbox waits for the login";
  EXPECT_EQ(out->calls, 0);
  server.Release("authenticateWithDeviceId", 1);
  ASSERT_TRUE(PumpUntil([&] { return out->calls == 1; }));
  EXPECT_EQ(server.LastBody("fetchMailbox")["token"]["token"], "token-1") << "it went with the new session";
}

TEST_F(SessionTest, TheTokenLivesInAnOwnerOnlyFileNeverInPreferencesOrTheLog) {
  // Started before the client, so that lines logged during its start are searched too.
  engine::LogCapture log;
  // Still valid for an hour, so its removal from the preferences is a move and not the dropping of
  // an expired token.
  engine::Prefs::SetString(BackendManager::SessionTokenKey, TokenJson("old-token", Utc::TimestampNow() + 3600));
  StartClient();
  EXPECT_FALSE(engine::Prefs::HasKey(BackendManager::SessionTokenKey)) << "an old preference is moved out";
  ASSERT_TRUE(PumpUntil([&] { return server.Count("authenticateWithDeviceId") == 1; }));
  // The login replaces the moved token. From here token-1 is the session, and old-token is a
  // former secret that must stay out of the log just the same.
  ASSERT_TRUE(PumpUntil([&] { return client->_sessionToken && client->_sessionToken->token == "token-1"; }));
  auto out = FetchMailbox();
  ASSERT_TRUE(PumpUntil([&] { return out->calls == 1; }));
  EXPECT_EQ(server.LastBody("fetchMailbox")["token"]["token"], "token-1");

  struct stat st{};
  ASSERT_EQ(::stat(engine::Files::PathFor(BackendManager::SessionTokenFile).c_str(), &st), 0);
  // The mask cuts off the file type bits; what remains must be read and write for the owner and
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string stored;
  ASSERT_TRUE(engine::Files::Read(BackendManager::SessionTokenFile, stored).ok);
  EXPECT_NE(stored.find("\"token-1\""), std::string::npos);
  engine::Log::Info("token-1 old-token");  // a line that names the secrets is redacted
  for (const engine::LogRecord& r : log.Records()) {
    EXPECT_EQ(r.message.find("token-1"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("old-token"), std::string::npos) << r.message;
  }
  // The short id does stay in the preferences; it is the token that was moved out.
  EXPECT_EQ(engine::Prefs::GetString("shortId"), "S1");
}

struct StoredTokenCase {
  const char* what;
  int64_t expiresIn;  // seconds from now
  // Writes the expiry as ISO text and not in FormatExpiry's form. Such a token is dropped, since
  // its expiry does not count as valid.
  bool isoForm;
  int explicitSignOut;
  // Being held is not the same as being authenticated: after an explicit sign-out the expired
  // token is still sent, while IsAuthenticated is false.
  bool held;  // the request before the new login carries it
};

TEST_F(SessionTest, AStoredTokenIsDroppedAtStartWhenExpiredUnlessSignedOutExplicitly) {
  const StoredTokenCase cases[] = {
      {"valid", 3600, false, 0, true},
      {"expired", -60, false, 0, false},
      {"expired after an explicit sign-out", -60, false, 1, true},
      {"another text form", 3600, true, 0, false},
  };
  // One client serves all the cases. Its first login is finished here so that it can't overwrite
  // the token file or blur the login counts below.
  StartClient(false);
  ASSERT_TRUE(PumpReplies());
  for (const StoredTokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t expiry = Utc::TimestampNow() + c.expiresIn;
    std::string json = c.isoForm ? R"({"sequence":7,"token":"stored-session","expirationTimeUtc":"2027-03-07T16:05:09Z"})"
                                 : TokenJson("stored-session", expiry);
    // Replaces whatever the previous case's login left in the file.
    ASSERT_TRUE(engine::Files::WriteAtomicOwnerOnly(BackendManager::SessionTokenFile, json).ok);
    engine::Prefs::SetInt("explicitSignOut", c.explicitSignOut);
    // Sending the probe while the login is held back shows the stored token itself; with a
    // finished login the body would carry the new session instead.
    TankPrefs::IsInitialized = false;  // the login waits for the save store
    client->Initialize();
    EXPECT_EQ(BackendManager::IsAuthenticated(), c.expiresIn > 0 && !c.isoForm);
    auto out = FetchMailbox();
    ASSERT_TRUE(PumpUntil([&] { return out->calls == 1; }));
    EXPECT_EQ(server.LastBody("fetchMailbox")["token"]["token"], c.held ? "stored-session" : "");
    // Taken before the frames run, so that the count must first stand still and then, once the
    // store is ready, rise by exactly one.
    int logins = server.Count("authenticateWithDeviceId");
    game.RunFrames(3);
    EXPECT_EQ(server.Count("authenticateWithDeviceId"), logins) << "no login before the save store is ready";
    TankPrefs::IsInitialized = true;
    ASSERT_TRUE(PumpUntil([&] { return server.Count("authenticateWithDeviceId") == logins + 1; }))
        << "the device logs in once the save store is ready";
    // Finishes this case's login before the next one rewrites the file.
    ASSERT_TRUE(PumpReplies());
  }
}

// Success is read from the error code in the body and not from the HTTP status, so the 500 here
// ends as Ok with its one mail.
TEST_F(SessionTest, AStatus500CarryingErrorZeroIsASuccessAndStopsThePing) {
  server.On("fetchMailbox", [](const nlohmann::json&) {
    return FakeReply::Json({{"error", 0}, {"mailbox", {{{"mailId", "m1"}, {"mailType", 2}}}}}, 500);
  });
  server.On("fetchCountryCode", [](const nlohmann::json&) { return FakeReply::Json({{"error", 7}}); });
  StartClient(false);
  ASSERT_TRUE(client->pingServerRoutine.IsRunning());
  // A reply does arrive here, but with error 7; it shows that reaching the server is not enough to
  // stop the ping.
  BackendManager::FetchCountryCode(nullptr);
  ASSERT_TRUE(PumpReplies());
  EXPECT_TRUE(client->pingServerRoutine.IsRunning()) << "a reply with another code leaves the ping alone";
  auto out = FetchMailbox();
  ASSERT_TRUE(PumpUntil([&] { return out->calls == 1; }));
  EXPECT_EQ(out->reply.error, BackendError::Ok);
  ASSERT_EQ(out->reply.mailbox.size(), 1u);
  EXPECT_TRUE(BackendManager::HasConnected);
  EXPECT_FALSE(client->pingServerRoutine.IsRunning()) << "the first Ok reply stops the ping";
}

TEST_F(SessionTest, InvalidTokenOnceThenSuccessCallsBackOnceWithTheResentReply) {
  StartClient();
  ASSERT_TRUE(LoggedIn());
  int answers = 0;
  // The first request is refused with error 3 and a stale mail. The second gets its own token back
  // as the mail id, so token-2 in the result proves that the resent body was built again with the
  // new session and that the refused reply never reached the caller.
  server.On("fetchMailbox", [&](const nlohmann::json& body) {
    if (++answers == 1) return FakeReply::Json({{"error", 3}, {"mailbox", {{{"mailId", "stale"}}}}});
    return FakeReply::Json({{"error", 0}, {"mailbox", {{{"mailId", body["token"]["token"]}}}}});
  });
  auto out = FetchMailbox();
  ASSERT_TRUE(PumpReplies());
  // A few more frames, in which a second callback would show.
  game.RunFrames(5);
  EXPECT_EQ(out->calls, 1);
  EXPECT_EQ(out->reply.error, BackendError::Ok);
  ASSERT_EQ(out->reply.mailbox.size(), 1u);
  EXPECT_EQ(out->reply.mailbox[0].mailId, "token-2") << "resent with the new session";
  EXPECT_EQ(server.Count("authenticateWithDeviceId"), 2);
  EXPECT_EQ(server.Count("fetchMailbox"), 2);
}

TEST_F(SessionTest, AFailedNewLoginCallsBackOnceWithTheFailure) {
  StartClient();
  ASSERT_TRUE(LoggedIn());
  server.On("fetchMailbox", [](const nlohmann::json&) { return FakeReply::Json({{"error", 3}}); });
  // Set after the first login has succeeded, so only the new login meets this failure.
  server.On("authenticateWithDeviceId", [](const nlohmann::json&) { return FakeReply::Json({{"error", 7}}); });
  auto first = FetchMailbox();
  // Both requests go out before any reply is pumped, so both come back with InvalidToken. They
  // share one new login: the count of 2 is the first login plus this one.
  auto second = FetchMailbox();
  ASSERT_TRUE(PumpReplies());
  game.RunFrames(5);
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second->calls, 1);
  // The caller gets the login's error 7, ServerBusy, and not the InvalidToken that led to it.
  EXPECT_EQ(first->reply.error, BackendError::ServerBusy) << "the login's own failure";
  EXPECT_EQ(server.Count("authenticateWithDeviceId"), 2) << "both requests wait for one new login";
  EXPECT_FALSE(BackendManager::IsAuthenticated());
  EXPECT_FALSE(engine::Files::Exists(BackendManager::SessionTokenFile)) << "the refused session is erased";
}

TEST_F(SessionTest, AServerThatRefusesEverySessionEndsTheRequestAfterAFewLogins) {
  StartClient();
  ASSERT_TRUE(LoggedIn());
  // Here the logins succeed and each new session is refused again. Without a limit, login and
  // resend would go round forever.
  server.On("fetchMailbox", [](const nlohmann::json&) { return FakeReply::Json({{"error", 3}}); });
  auto out = FetchMailbox();
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(out->calls, 1);
  EXPECT_EQ(out->reply.error, BackendError::InvalidToken);
  // The first send plus one resend for each new login allowed. When these are used up, the last
  // InvalidToken goes to the caller.
  EXPECT_EQ(server.Count("fetchMailbox"), 1 + BackendManager::kMaxRelogins);
}

// A first device login that got no reply (the server out of reach or too slow) is sent
// again after a pause; one the server answered with a refusal is not.
struct FirstLoginCase {
  // Also becomes the suffix of the test's name, so it must keep to characters GoogleTest allows
  // there.
  const char* name;
  FakeReply firstReply;
  // The login requests expected in all, the first one included.
  int logins;
  bool authenticated;
};

class FirstLoginTest : public testing_support::BackendFixture,
                       public ::testing::WithParamInterface<FirstLoginCase> {};

TEST_P(FirstLoginTest, AnUnansweredOneIsSentAgainARefusedOneIsNot) {
  auto logins = std::make_shared<int>(0);
  FakeReply first = GetParam().firstReply;
  server.On("authenticateWithDeviceId", [logins, first](const nlohmann::json&) {
    // Only the first login gets the case's reply. A later one gets a session valid for a day, so a
    // retry can succeed.
    if (++*logins == 1) return first;
    nlohmann::json token = {{"sequence", 1},
                            {"token", "token-again"},
                            {"expirationTimeUtc", wire::FormatExpiry(Utc::TimestampNow() + 86400)}};
    return FakeReply::Json({{"error", 0}, {"sessionToken", token}, {"newUser", true}, {"shortId", "S1"}});
  });
  StartClient(false);
  // The second half runs only once the login has gone out; otherwise a moment with nothing sent
  // yet would pass for a finished one.
  ASSERT_TRUE(PumpUntil([&] { return server.Count("authenticateWithDeviceId") == 1 && PumpReplies(); }));
  // The 1 s pause, and the second login where one goes out.
  PumpSeconds(game, server, 3);
  if (GetParam().authenticated) {
    EXPECT_TRUE(LoggedIn());
  }
  EXPECT_EQ(server.Count("authenticateWithDeviceId"), GetParam().logins);
  EXPECT_EQ(BackendManager::IsAuthenticated(), GetParam().authenticated);
}

// A hanging first reply leads to a second login and a session. Error 7 is an answer, so it stays
// at one login and no session.
INSTANTIATE_TEST_SUITE_P(Replies, FirstLoginTest,
                         ::testing::Values(FirstLoginCase{"NoReply", FakeReply::Of(FakeReply::Kind::Hang), 2, true},
                                           FirstLoginCase{"Refused", FakeReply::Json({{"error", 7}}), 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ANewUserCountsTheCloudAsFetchedAndSkipsTheWhatsNew) {
  StartClient();
  ASSERT_TRUE(LoggedIn());
  ASSERT_TRUE(PumpReplies());
  EXPECT_TRUE(CloudSync::HasCloudBeenFetched);
  EXPECT_EQ(TankPrefs::GetInt("whatsNewSeen"), 1);
  // A new user has nothing stored on the server, so the fetch counts as done without a request
  // being sent.
  EXPECT_EQ(server.Count("fetchSaveGame"), 0);
}

TEST_F(SessionTest, AKnownUserWithoutACloudCopyAsksAgainAfterGrowingPauses) {
  server.AcceptLogins(false);
  // With error 6 the server says that it has no save for this user.
  server.On("fetchSaveGame", [](const nlohmann::json&) { return FakeReply::Json({{"error", 6}}); });
  StartClient(false);
  ASSERT_TRUE(PumpUntil([&] { return server.Count("fetchSaveGame") == 1; }));
  ASSERT_TRUE(PumpReplies());
  // From one reply to the next send (a request counts from its send on).
  double last = engine::Time::realtimeSinceStartup();
  std::vector<double> pauses;
  while (pauses.size() < 6) {
    // Watches the client's own count, because the pause has to end at the moment of sending and
    // not when the server has handled the request.
    ASSERT_TRUE(PumpUntil([&] { return BackendManager::RequestsInFlight() > 0; }));
    pauses.push_back(engine::Time::realtimeSinceStartup() - last);
    ASSERT_TRUE(PumpReplies());
    last = engine::Time::realtimeSinceStartup();
  }
  // The first request and one after each of the six pauses.
  EXPECT_EQ(server.Count("fetchSaveGame"), 7);
  // The pause doubles from 2 s and is capped: after 32 the next would be 64, but 60 is used.
  const double expected[] = {2, 4, 8, 16, 32, 60};
  for (size_t i = 0; i < pauses.size(); ++i) EXPECT_NEAR(pauses[i], expected[i], 0.05) << "pause " << i;
  EXPECT_TRUE(CloudSync::HasCloudBeenFetched);
  EXPECT_TRUE(CloudSync::CloudSyncComplete) << "no copy on the server: in sync";
}

// A known user whose local load failed, and a richer cloud copy on the server.
class CloudRestoreTest : public SessionTest {
 protected:
  void SetUp() override {
    // The catalogue has to know tank0, the tank the cloud copy holds cards for. It is set before
    // the client starts.
    TankPrefs::SetCatalogueSource([] {
      TankPrefs::Catalogue c;
      c.tankIds = {"tank0"};
      c.tankMaxCards = {10};
      c.levelCount = 1;
      return c;
    });
    server.AcceptLogins(false);
    ProfileDictionary cloud;
    SaveFormat::DeserializeDictionary(R"({"tank0Cards":9,"lastSaved":"01/02/2026 10:00:00"})", cloud);
    // Packed by the same SaveFormat the game uses, so the client reads it like a real upload.
    std::string payload = SaveFormat::CloudPayload(cloud);
    server.On("fetchSaveGame", [payload](const nlohmann::json&) {
      return FakeReply::Json({{"error", 0}, {"saveData", payload}});
    });
  }
  // Takes out the listeners, which refer to locals of the finished test, and puts the static hook
  // and catalogue source back before the base class cleans up.
  void TearDown() override {
    BackendManager::OnCloudRestoreChoice.Remove(choiceLink);
    BackendManager::OnLocalProfileKept.Remove(keptLink);
    BackendManager::OnCloudProfileRestored.Remove(restoredLink);
    BackendManager::BattleRunning = battleRunning;
    TankPrefs::SetCatalogueSource(nullptr);
    SessionTest::TearDown();
  }
  // Stays 0 where a test adds no listener; TearDown passes it to Remove all the same.
  int choiceLink = 0, keptLink = 0, restoredLink = 0;
  // Copied when the fixture is built, before a test can replace the hook.
  std::function<bool()> battleRunning = BackendManager::BattleRunning;
  // Starts the client and waits for the cloud check after the login.
  void LogInAndCheck() {
    StartClient(false);
    ASSERT_FALSE(TankPrefs::LocalLoadSucceeded) << "a fresh data folder has no local save";
    ASSERT_TRUE(PumpUntil([&] { return server.Count("fetchSaveGame") == 1; }));
    ASSERT_TRUE(PumpReplies());
  }
};

TEST_F(CloudRestoreTest, TheChoiceFreezesGameTimeAndKeepingLocalMarksTheCopiesInSync) {
  std::optional<BackendManager::CloudRestoreChoice> offered;
  // Starts at a value no time scale has, so the 0 below shows that the listener ran and that time
  // had already stopped by then.
  float scaleWhenOffered = -1;
  choiceLink = BackendManager::OnCloudRestoreChoice.Add([&](const BackendManager::CloudRestoreChoice& c) {
    offered = c;
    scaleWhenOffered = engine::Time::timeScale();
  });
  int kept = 0;
  keptLink = BackendManager::OnLocalProfileKept.Add([&] { ++kept; });
  LogInAndCheck();
  ASSERT_TRUE(offered);
  EXPECT_EQ(scaleWhenOffered, 0.0f);
  EXPECT_EQ(offered->cloudSaveTime.Year(), 2026);
  EXPECT_FALSE(CloudSync::CloudSyncComplete);
  // The test plays the popup here: calling the function in the offer is what ends the freeze and
  // settles the sync.
  offered->keepLocal();
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(CloudSync::CloudSyncComplete);
  // Longer than the 2 s after which a missing cloud copy would be asked for again.
  game.RunSeconds(5);
  EXPECT_EQ(server.Count("fetchSaveGame"), 1) << "a usable copy ends the checks";
}

TEST_F(CloudRestoreTest, UsingTheCloudDuringABattleCountsAFirstTimersRestore) {
  std::optional<BackendManager::CloudRestoreChoice> offered;
  choiceLink = BackendManager::OnCloudRestoreChoice.Add([&](const BackendManager::CloudRestoreChoice& c) { offered = c; });
  std::vector<bool> restored;
  restoredLink = BackendManager::OnCloudProfileRestored.Add([&](bool battle) { restored.push_back(battle); });
  // The hook's answer is passed on to the restore listeners, which tells them whether a battle was
  // running.
  BackendManager::BattleRunning = [] { return true; };
  LogInAndCheck();
  ASSERT_TRUE(offered);
  // Set after the start-up and just before the choice, so that the restore itself has to clear it.
  PlayerDataManager::IsFirstTimeUser = true;
  // Drops the events recorded so far, so that the single one expected below belongs to the
  // restore.
  TankAnalytics::recorded.clear();
  offered->useCloud();
  // Comparing the whole list also shows that the event fired only once.
  EXPECT_EQ(restored, std::vector<bool>{true}) << "the battle stops and reloads";
  EXPECT_TRUE(PlayerDataManager::BeenInAppBefore);
  EXPECT_FALSE(PlayerDataManager::IsFirstTimeUser);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  ASSERT_EQ(TankAnalytics::recorded.size(), 1u);
  EXPECT_EQ(TankAnalytics::recorded[0].name, "FirstTime");
  EXPECT_EQ(TankAnalytics::recorded[0].Get("Progress"), "CloudLoaded");
}

TEST_F(CloudRestoreTest, WithNoPopupToAskTheLocalProfileIsKeptAndTheGameGoesOn) {
  engine::LogCapture log;
  // No listener was added, so nobody can call keepLocal or useCloud. The client has to settle the
  // choice itself, or time would stay at 0.
  LogInAndCheck();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "game time is not left frozen";
  EXPECT_TRUE(CloudSync::CloudSyncComplete);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the local one is kept"));
}

}  // namespace
