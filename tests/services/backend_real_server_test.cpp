// The client against the game's own server in this process: a stale session replaced
// by one new login, opponents from a fresh server's starter pool, a whole event run, and
// the cloud copy's round trip.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>

#include "core/helpers/utc.h"
#include "core/player/player_data_manager.h"
#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "server/game_server.h"
#include "services/backend/backend_manager.h"
#include "services/messages/token_expiry.h"
#include "services/messages/wire_json.h"
#include "services/platform/platform_manager.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/harness.h"
#include "services/backend/cloud_sync.h"

namespace {

// Thursday 2026-01-08 12:00 UTC: inside the week's event, far from the maintenance window.
constexpr int64_t kThursdayNoon = 1767873600;

// Runs the client against a real server on a fixed time. The game clock and serverNow start at the
// same second, so session expiry and the event's phase look the same from both sides. Each test
// calls StartClient itself, which leaves room to prepare stored sessions, platform state or
// handlers first.
class RealServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game clock takes milliseconds and the server's clock seconds, hence the factor:
    // 1767873600 becomes 1767873600000.
    game.clock().SetUtcMs(kThursdayNoon * 1000);
    server::ServerOptions o;
    o.databasePath = ":memory:";
    // Without the variable the content is looked up in "data" relative to the working directory,
    // so the tests then depend on where they are run from.
    const char* content = std::getenv("TREADFIRE_CONTENT_DIR");
    o.dataDir = content ? content : "data";
    o.threads = 4;
    o.defaultCountryCode = "FI";
    o.standingMail = false;  // the mailboxes hold only what the runs leave
    // The server works on its own threads and calls this from there, which is why the time and the
    // error counter are atomics.
    o.clock = [this] { return serverNow.load(); };
    o.log = [this](server::ServerLogLevel level, const std::string&) {
      if (level == server::ServerLogLevel::Error) ++serverErrors;
    };
    std::string error;
    // The base URL is read from the running server, so a failed start ends the set-up here; a
    // fatal failure in SetUp also keeps the test body from running.
    ASSERT_TRUE(server.Start(o, error)) << error;
    Globals::SetServerHost(server.BaseUrl());
    // The device login waits for the save store, so it is opened here, before any test starts the
    // client.
    TankPrefs::Initialize();
  }
  void TearDown() override {
    // A test fails on any error the server logged, even when all of the client's answers looked
    // right.
    EXPECT_EQ(serverErrors.load(), 0);
    Globals::SetServerHost("");
    // The scripted platform is shared by all tests in the process. A sign-in left behind would let
    // a later client connect with this test's platform id.
    PlatformManager::Scripted().signedIn = false;
    PlatformManager::Scripted().userId.clear();
  }
  void StartClient() {
    client = engine::GameObject::Create("BackendManager")->AddComponent<BackendManager>();
    client->Initialize();
  }
  // Runs the game until no request is in flight and returns false if that does not happen.
  // Callbacks write to the tests' local variables, so those must stay alive until this has
  // returned.
  bool Settle() { return testing_support::Pump(game, nullptr, [] { return BackendManager::RequestsInFlight() == 0; }); }
  bool Until(const std::function<bool()>& condition) { return testing_support::Pump(game, nullptr, condition); }
  // Having a session is not enough: the login can set off further requests, and Settle lets them
  // finish so that they don't mix with what the test sends next.
  bool LoggedIn() { return Until([] { return BackendManager::IsAuthenticated(); }) && Settle(); }
  // The player's cloud copy as the server holds it; false when there is none or it does
  // not read.
  bool FetchServerCopy(ProfileDictionary& copy) {
    // Filled by the callback during Settle. The order of the conditions below matters: the
    // optional is tested before it is read, and the payload is parsed only after an Ok reply.
    std::optional<FetchSaveGameResponse> cloud;
    CloudSync::FetchSaveGame([&](const FetchSaveGameResponse& r) { cloud = r; });
    return Settle() && cloud && cloud->error == BackendError::Ok &&
           SaveFormat::ReadCloudPayload(cloud->saveData, copy);
  }

  // The server outlives the game, so the client's connections close before it stops.
  std::atomic<int64_t> serverNow{kThursdayNoon};
  // Declared before the server and so destroyed after it, as the server's log callback still
  // refers to this counter while the server shuts down.
  std::atomic<int> serverErrors{0};
  server::GameServer server;
  testing_support::TestGame game;
  engine::Handle<BackendManager> client;
};

TEST_F(RealServerTest, AStaleSessionIsReplacedByOneNewLoginAndTheRequestAnsweredOnce) {
  // The expiry is one hour after the fixed time, so the client has no reason of its own to reject
  // the token. Only the server can find out that it never issued it.
  BackendSessionToken stale{4, "a-session-this-server-never-issued", wire::FormatExpiry(kThursdayNoon + 3600)};
  // Written before StartClient, because the client takes up the stored session while it
  // initializes.
  ASSERT_TRUE(engine::Files::WriteAtomicOwnerOnly(BackendManager::SessionTokenFile, wire::ToJson(stale)).ok);
  TankPrefs::IsInitialized = false;  // the device login waits for the save store
  StartClient();
  ASSERT_TRUE(BackendManager::IsAuthenticated()) << "the stored session looks valid to the client";
  int calls = 0;
  BackendError error = BackendError::UnknownError;
  BackendManager::FetchMailbox(
      [&](const FetchMailboxResponse& r) {
        ++calls;
        error = r.error;
      },
      false);
  ASSERT_TRUE(Until([] { return !BackendManager::IsAuthenticated(); })) << "the server refused the session";
  // With the login held back by the save store, these frames show that the refused request is
  // neither answered with an error nor dropped in the meantime.
  game.RunFrames(30);
  EXPECT_EQ(calls, 0) << "the request waits for the new session";
  // Releases the login. The waiting request can then be sent again with the new session, and its
  // callback comes for the first time.
  TankPrefs::IsInitialized = true;
  ASSERT_TRUE(Until([&] { return calls > 0; }));
  ASSERT_TRUE(Settle());
  // One answer has already arrived; the extra frames would expose a second one from the first,
  // refused attempt.
  game.RunFrames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(error, BackendError::Ok);
  EXPECT_TRUE(BackendManager::IsAuthenticated());
  EXPECT_NE(client->_sessionToken->token, stale.token);
  EXPECT_TRUE(BackendManager::mailboxCached);
  EXPECT_TRUE(CloudSync::HasCloudBeenFetched) << "a first login is a new user";
}

TEST_F(RealServerTest, RequestsSentBeforeTheLoginHasAnsweredGoWithItsSession) {
  StartClient();
  std::optional<FetchMailboxResponse> mail;
  // Sent without waiting for a session. The test relies on a held request counting as in flight,
  // since Settle could otherwise return before the login had answered and leave mail empty.
  BackendManager::FetchMailbox([&](const FetchMailboxResponse& r) { mail = r; }, false);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->error, BackendError::Ok) << mail->message;
}

TEST_F(RealServerTest, AFreshServerHasOpponentsForOneAgainstOneAndTwoAgainstTwo) {
  StartClient();
  ASSERT_TRUE(LoggedIn());
  BackendManager::GetChallenge(1500);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(PlayerDataManager::ArenaMatchData);
  EXPECT_FALSE(PlayerDataManager::ArenaMatchData->arenaPayload.tankId.empty());
  BackendManager::GetChallenges(400, 3);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(PlayerDataManager::ArenaMultiMatchData);
  // Two against two has four tanks, and one of them is the player's own, so three are asked for
  // and three must come back.
  EXPECT_EQ(PlayerDataManager::ArenaMultiMatchData->arenaPayload.size(), 3u);

  // Opened only now, so that a warning from the earlier fetches cannot be mistaken for one about
  // this post.
  engine::LogCapture log;
  // Starting from a challenge the server handed out gives a complete, valid tank; only the fields
  // that matter here are replaced.
  Challenge mine = PlayerDataManager::ArenaMatchData->arenaPayload;
  mine.name = "Me";
  mine.rating = 1200;
  mine.isVip = true;
  BackendManager::SendChallenge(mine, GameMode::Arena);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "postChallenge failed"));
  // SendChallenge changes the caller's object: the rating goes in as 1200 and reads 999
  // afterwards. Callers who need the old value must keep a copy.
  EXPECT_EQ(mine.rating, 999);
}

TEST_F(RealServerTest, AWholeEventRunFromStatusToLeaderboard) {
  StartClient();
  ASSERT_TRUE(LoggedIn());
  // The status comes first because it brings the server's time, and the checks on event and
  // maintenance below are only meaningful once that is synced.
  BackendManager::FetchEventStatus(nullptr, true);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(BackendManager::serverTimeSynced);
  EXPECT_TRUE(BackendManager::IsEventActive());
  EXPECT_FALSE(BackendManager::IsServerUnderMaintenance());

  BackendManager::FetchEventData(EventTimeType::Current, nullptr);
  BackendManager::FetchActiveRun(nullptr);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(BackendManager::eventData);
  // Either mode is accepted, so the test does not depend on which one this week's event has. The
  // opponent check further down is open in the same way and takes single or multi match data.
  EXPECT_TRUE(BackendManager::eventData->versusMode == 1 || BackendManager::eventData->versusMode == 2);
  EXPECT_TRUE(BackendManager::activeRunFetched);

  // An empty optional is unequal to Ok, so the check below fails both for a wrong error and for a
  // callback that never came.
  std::optional<BackendError> started;
  BackendManager::StartNewRun([&](const BackendResponse& r) { started = r.error; });
  ASSERT_TRUE(Settle());
  ASSERT_EQ(started, BackendError::Ok);
  EXPECT_TRUE(BackendManager::IsEventRunActive);

  BackendManager::GetEventOpponent();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(PlayerDataManager::ArenaMatchData || PlayerDataManager::ArenaMultiMatchData);

  ChallengeStripped me;
  me.name = "Me";
  me.tankId = "tank0";
  me.isVip = true;
  std::optional<PostEventResultResponse> result;
  BackendManager::PostEventMatchResult(MatchResult::Win, me, [&](const PostEventResultResponse& r) { result = r; });
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error, BackendError::Ok);
  EXPECT_EQ(result->winCount, 1);

  // Asked for after the win has settled; before it, the player would have no result to appear on
  // the board with.
  BackendManager::FetchLeaderboards(nullptr);
  BackendManager::FetchMailbox(nullptr, false);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(BackendManager::mostRecentLeaderboard);
  EXPECT_EQ(BackendManager::mostRecentLeaderboard->error, BackendError::Ok);
  EXPECT_TRUE(BackendManager::HaveLeaderboardData()) << "the player's win puts them on the board";
  EXPECT_TRUE(BackendManager::mailboxCached);
}

TEST_F(RealServerTest, TheCloudCopyRoundTripsAndAMissingOneIsDataNotFound) {
  StartClient();
  ASSERT_TRUE(LoggedIn());
  std::optional<FetchSaveGameResponse> fetched;
  // Nothing has been posted yet for this new player. The reply must say so with its own error, so
  // that an empty account can be told apart from a failed request.
  CloudSync::FetchSaveGame([&](const FetchSaveGameResponse& r) { fetched = r; });
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->error, BackendError::DataNotFound);

  ProfileDictionary profile;
  SaveFormat::DeserializeDictionary(R"({"coins":500,"lastSaved":"01/08/2026 11:00:00"})", profile);
  // The 2000 extra keys, key0 to key1999, make the copy large, so the round trip also covers a
  // payload far bigger than a handful of fields.
  for (int i = 0; i < 2000; ++i) profile.Set("key" + std::to_string(i), ProfileValue::Int(i));
  std::string copy = SaveFormat::CloudPayload(profile);
  std::optional<BackendError> posted;
  CloudSync::PostSaveGame(copy, [&](const PostSaveGameResponse& r) { posted = r.error; });
  ASSERT_TRUE(Settle());
  ASSERT_EQ(posted, BackendError::Ok);
  // Cleared so that the answer of the first fetch cannot satisfy the checks on the second.
  fetched.reset();
  CloudSync::FetchSaveGame([&](const FetchSaveGameResponse& r) { fetched = r; });
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->error, BackendError::Ok);
  // The texts are compared whole: the server has to give back the payload exactly as sent, not
  // merely an equivalent profile.
  EXPECT_EQ(fetched->saveData, copy);

  std::optional<FetchCountryCodeResponse> country;
  BackendManager::FetchCountryCode([&](const FetchCountryCodeResponse& r) { country = r; });
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(country);
  EXPECT_EQ(country->error, BackendError::Ok);
  // The value comes from the defaultCountryCode given to the server in SetUp.
  EXPECT_EQ(country->countryCode, "FI");
}

TEST_F(RealServerTest, ARunsRewardsAreMailedAndClaimedOneByOneOrAllAtOnce) {
  StartClient();
  ASSERT_TRUE(LoggedIn());
  // Posts one result with no callback and without waiting, so the caller has to settle after each
  // one. No run is started explicitly in this test; the results go out straight after the login.
  auto post = [](MatchResult result) {
    ChallengeStripped me;
    me.name = "Me";
    me.isVip = true;
    BackendManager::PostEventMatchResult(result, me, nullptr);
  };
  // The wins come first because the third loss closes the run. Settling after each result keeps
  // the order fixed, so the run ends with exactly three wins.
  for (MatchResult r : {MatchResult::Win, MatchResult::Win, MatchResult::Win, MatchResult::Loss, MatchResult::Loss,
                        MatchResult::Loss}) {
    post(r);
    ASSERT_TRUE(Settle());
  }
  EXPECT_FALSE(BackendManager::IsEventRunActive) << "three losses end the run";
  BackendManager::FetchMailbox(nullptr, true);
  ASSERT_TRUE(Settle());
  // Two reward steps times two rows make four mails. The count is exact only because SetUp turned
  // the standing mail off.
  ASSERT_EQ(BackendManager::mailbox.size(), 4u) << "the rewards at 1 and 3 wins, in both rows";
  EXPECT_TRUE(BackendManager::HasNewMail());

  struct Claim {
    int calls = 0;
    ClaimMailboxItemResponse reply;
  };
  // The reply is written through the reference when it arrives, so the Claim must outlive the
  // request. Both are locals of the test and are settled before they are read.
  auto claim = [](const std::string& id, Claim& out) {
    BackendManager::ClaimMailboxItem(
        id,
        [&out](const ClaimMailboxItemResponse& r) {
          ++out.calls;
          out.reply = r;
        },
        false);
  };
  // Copied rather than referenced, because the claim's reply replaces the mailbox and the same id
  // is needed again for the second claim.
  std::string first = BackendManager::mailbox[0].mailId;
  Claim once, twice;
  claim(first, once);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(once.calls, 1);
  EXPECT_EQ(once.reply.error, BackendError::Ok);
  EXPECT_EQ(BackendManager::mailbox.size(), 3u) << "the claim's reply is the mailbox now";
  // Claims the id that is already gone. The size goes 4, 3 and then stays 3, which shows that the
  // error reply did not overwrite the cache.
  claim(first, twice);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(twice.calls, 1);
  EXPECT_EQ(twice.reply.error, BackendError::DataNotFound) << "a mail is claimed once";
  EXPECT_EQ(BackendManager::mailbox.size(), 3u) << "a failed claim keeps the cache";

  std::optional<BackendError> all;
  // A single call takes the three mails that are left, and the cache must be empty afterwards
  // without another fetch.
  BackendManager::ClaimProgressRewards([&](const BackendResponse& r) { all = r.error; });
  ASSERT_TRUE(Settle());
  EXPECT_EQ(all, BackendError::Ok);
  EXPECT_TRUE(BackendManager::mailbox.empty()) << "the rest were claimed together";
  EXPECT_FALSE(BackendManager::HasNewMail());
}

TEST_F(RealServerTest, ThePlatformConnectJoinsTheDevicesPlayerAndReplacesItsSession) {
  // Signed in at once: the connect goes out after the device login, carrying its session.
  PlatformManager::Scripted().signedIn = true;
  PlatformManager::Scripted().userId = "g-4711";
  StartClient();
  // Called right after the start, while the device login is still open, so the connect has to wait
  // for a session to carry.
  BackendManager::ConnectWithPlayGamesServices();
  ASSERT_TRUE(Until([] { return BackendManager::IsAuthenticated(); }));
  // Read as soon as a session exists and without settling first. Waiting for all requests would
  // let the connect finish too, and the check for a changed token below would then never see a
  // change.
  std::string deviceSession = client->_sessionToken->token;
  std::string shortId = engine::Prefs::GetString("shortId", "");
  ASSERT_FALSE(shortId.empty());
  ASSERT_TRUE(Until([&] { return client->_sessionToken->token != deviceSession; }));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(BackendManager::IsAuthenticated());
  EXPECT_EQ(engine::Prefs::GetString("shortId", ""), shortId) << "the platform id joined the same player";
  std::optional<FetchCountryCodeResponse> country;
  BackendManager::FetchCountryCode([&](const FetchCountryCodeResponse& r) { country = r; });
  ASSERT_TRUE(Settle());
  EXPECT_EQ(country->error, BackendError::Ok) << "the new session is good";
}

TEST_F(RealServerTest, APlatformIdLinkedToAnotherDeviceIsRefusedAndThePopupShows) {
  // Another phone connected the platform id first.
  httplib::Client phone("127.0.0.1", server.port());
  AuthenticateWithDeviceIdRequest login;
  login.deviceId = "the-other-phone";
  AuthenticateWithDeviceIdResponse theirs;
  auto res = phone.Post("/api/krv/authenticateWithDeviceId", wire::ToJson(login), "application/json");
  ASSERT_TRUE(res && wire::Merge(res->body, theirs));
  ConnectWithGooglePlayGamesRequest link;
  // The link request carries the other phone's session, which ties the platform id to that player
  // before this device asks for it.
  link.token = theirs.sessionToken;
  link.playerId = "g-4711";
  res = phone.Post("/api/krv/connectWithGooglePlayGames", wire::ToJson(link), "application/json");
  ASSERT_TRUE(res && res->status == 200) << (res ? res->body : "no reply");

  int popups = 0;
  int token = BackendManager::OnConnectionError.Add([&] { ++popups; });
  PlatformManager::Scripted().signedIn = true;
  PlatformManager::Scripted().userId = "g-4711";
  StartClient();
  // The login is settled before the connect here, so the session and short id noted below are
  // surely the device's own and can be compared after the refusal.
  ASSERT_TRUE(LoggedIn());
  std::string mySession = client->_sessionToken->token;
  std::string myShortId = engine::Prefs::GetString("shortId", "");
  BackendManager::ConnectWithPlayGamesServices();
  ASSERT_TRUE(Until([&] { return popups == 1; }));
  ASSERT_TRUE(Settle());
  // The handler refers to a local counter, so it is removed while that still exists.
  BackendManager::OnConnectionError.Remove(token);
  EXPECT_EQ(client->_sessionToken->token, mySession) << "this device keeps its own session";
  EXPECT_EQ(engine::Prefs::GetString("shortId", ""), myShortId);
  // Confirms that two separate players exist; with only one, the refusal and the missing cloud
  // copy would prove nothing.
  EXPECT_NE(myShortId, theirs.shortId);
  std::optional<FetchSaveGameResponse> cloud;
  CloudSync::FetchSaveGame([&](const FetchSaveGameResponse& r) { cloud = r; });
  ASSERT_TRUE(Settle());
  EXPECT_EQ(cloud->error, BackendError::DataNotFound) << "no other player's cloud copy";
}

// A returning player on a new install: the server holds the player's rich copy, the new
// install's fresh profile asks for a forced send before the login's cloud check has
// compared the two. The send waits; the check finds the cloud copy richer (it holds cards
// of the catalogue's first tank) and offers it, and the player keeps it. Sent at once, the
// fresh profile would have replaced it.
TEST_F(RealServerTest, ANewPlayersForcedSendReachesTheServerInItsFirstRun) {
  StartClient();
  ASSERT_TRUE(LoggedIn());  // a first login: the server makes a new player
  TankPrefs::SetInt("coins", 321);
  // The login has settled, so the cloud check has already found no copy. The forced send has
  // nothing to wait for and goes out at once.
  TankPrefs::SaveAndSendToCloud(true);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(CloudSync::cloudSendPending) << "no copy on the server to wait for";
  ProfileDictionary onServer;
  // Asks the server again instead of trusting the client's own flags, so the coins must really
  // have been stored there.
  ASSERT_TRUE(FetchServerCopy(onServer));
  EXPECT_EQ(onServer.GetInt("coins", 0), 321);
}

TEST_F(RealServerTest, AForcedSendDuringThePendingCloudCheckKeepsTheServersRicherCopy) {
  // The comparison summarises both copies over the game's catalogue, as at start-up.
  TankPrefs::SetCatalogueSource(PlayerDataManager::SaveSummaryCatalogue);
  // The destructor clears the global catalogue source on every way out, including an ASSERT that
  // returns early from the middle of the test.
  struct Undo {
    ~Undo() { TankPrefs::SetCatalogueSource(nullptr); }
  } undo;
  const std::vector<std::string> tankIds = PlayerDataManager::SaveSummaryCatalogue().tankIds;
  ASSERT_FALSE(tankIds.empty());
  StartClient();
  ASSERT_TRUE(LoggedIn());
  ProfileDictionary rich;
  SaveFormat::DeserializeDictionary(
      R"({"coins":4321,"gems":77,"playedDays":40,"lastSaved":"01/07/2026 09:00:00"})", rich);
  // Cards for a tank of the catalogue count in the comparison of the two copies, so the id is
  // taken from the catalogue and not written out here.
  rich.Set(tankIds.front() + "Cards", ProfileValue::Int(9));
  const std::string richCopy = SaveFormat::CloudPayload(rich);
  std::optional<BackendError> posted;
  CloudSync::PostSaveGame(richCopy, [&](const PostSaveGameResponse& r) { posted = r.error; });
  ASSERT_TRUE(Settle());
  ASSERT_EQ(posted, BackendError::Ok);

  // The new install: same device, no stored session, no save files, a fresh profile.
  engine::Destroy(&client->gameObject());
  // Lets the engine take a frame after the Destroy, before the old client's files are deleted and
  // a second one is created.
  game.RunFrames(1);
  // Every place a profile could be loaded from is emptied, backup and legacy file included; one
  // left over would make this a returning install. Without the session file the new client has to
  // log in by device again.
  for (const std::string& file : {TankPrefs::SavePath, TankPrefs::SavePathAlt, TankPrefs::SavePathBackup,
                                  TankPrefs::LegacySavePath, std::string(BackendManager::SessionTokenFile)})
    engine::Files::Delete(file);
  TankPrefs::Reset();
  TankPrefs::Initialize();
  ASSERT_FALSE(TankPrefs::LocalLoadSucceeded);
  // Differs from the 4321 on the server, so the final checks can tell which of the two profiles
  // won.
  TankPrefs::SetInt("coins", 150);

  std::optional<DateTime> offered;
  // The cloud data is put in place before useCloud reports the choice. The handler also fills
  // offered, which the test waits on below.
  int choiceLink = BackendManager::OnCloudRestoreChoice.Add([&](const BackendManager::CloudRestoreChoice& choice) {
    offered = choice.cloudSaveTime;
    ASSERT_TRUE(CloudSync::OverrideLocalWithCloudData());  // as the restore popup's "use the cloud copy"
    choice.useCloud();
  });
  StartClient();
  TankPrefs::SaveAndSendToCloud(true);  // before the login, so before the cloud check
  EXPECT_TRUE(CloudSync::cloudSendPending);
  EXPECT_FALSE(CloudSync::HasCloudBeenFetched) << "a forced send marks nothing before the check";
  EXPECT_FALSE(CloudSync::CloudSyncComplete);
  ASSERT_TRUE(Until([&] { return offered.has_value(); }));
  ASSERT_TRUE(Settle());
  // The handler writes to a local variable, so it is taken off before the test ends.
  BackendManager::OnCloudRestoreChoice.Remove(choiceLink);

  ProfileDictionary onServer;
  // Read after everything has settled, so the forced send that was held back has had its chance to
  // overwrite the copy. A send of the fresh profile would show as 150 here.
  ASSERT_TRUE(FetchServerCopy(onServer));
  EXPECT_EQ(onServer.GetInt("coins", 0), 4321) << "the server's richer copy stayed";
  EXPECT_EQ(TankPrefs::GetInt("coins"), 4321) << "the player kept the cloud copy";
  EXPECT_EQ(TankPrefs::GetInt(tankIds.front() + "Cards"), 9);
  EXPECT_EQ(onServer.GetInt(tankIds.front() + "Cards", 0), 9);
  // The offer must not leave the game slowed or stopped once the choice has been made.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
