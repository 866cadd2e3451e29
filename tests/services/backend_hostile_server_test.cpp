// A started game against servers that never let it work: one that accepts every login
// and refuses every session, and none at all. Neither makes the client storm, and the
// game plays on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/game_setup.h"
#include "core/startup/globals.h"
#include "core/menu/menu_controller.h"
#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "services/backend/backend_manager.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"
#include "tests/support/returning_player.h"

namespace {

using testing_support::FakeGameServer;
using testing_support::FakeReply;
using testing_support::TestGame;

// The list is used twice, to install the refusal and to add up the requests. A route missing here
// would be neither refused nor counted. The device login is left out because it is counted on its
// own.
const char* const kSessionRoutes[] = {
    "connectWithGooglePlayGames", "challenge",       "challengeMulti",   "postChallenge",   "postSaveGame",
    "fetchSaveGame",              "fetchCountryCode", "fetchEventStatus", "fetchEventOpponent", "fetchActiveRun",
    "postEventResult",            "fetchLeaderboard", "fetchEventData",   "startEventRun",   "fetchMailbox",
    "claimMailboxItem",           "claimEventRewards",
};

class HostileServerTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetStderr(false); }
  void TearDown() override {
    // The server host is global and outlives the fixture, so it is cleared here to keep one test's
    // address out of the next test's start.
    Globals::SetServerHost("");
    engine::Log::SetStderr(true);
  }
  TestGame game;
  FakeGameServer server;
};

TEST_F(HostileServerTest, AServerThatRefusesEverySessionGetsAFewDozenRequestsInThreeMinutes) {
  server.AcceptLogins(false);
  for (const char* route : kSessionRoutes)
    server.On(route, [](const nlohmann::json&) { return FakeReply::Json({{"error", 3}}); });
  // A returning player: the profile from a first run, then a start against this server.
  ASSERT_TRUE(app::StartGame(game.engine()));
  game.RunFrames(2);
  game.Restart();
  ASSERT_TRUE(app::StartGame(game.engine()));
  server.Attach();
  ASSERT_TRUE(testing_support::Pump(game, server, testing_support::StartedUp));
  // The limits below belong to this span: 36 requests in 180 seconds is one every five seconds on
  // average. A change of the duration calls for new limits.
  testing_support::PumpSeconds(game, server, 180);

  int requests = server.Pings() + server.Count("authenticateWithDeviceId");
  // The text only serves the failure messages, so that a broken limit shows at once which route
  // sent too much. Routes with no requests are left out of it.
  std::string byRoute = "logins " + std::to_string(server.Count("authenticateWithDeviceId")) + ", pings " +
                        std::to_string(server.Pings());
  for (const char* route : kSessionRoutes) {
    // The total takes in pings, logins and every session route, so traffic moved from one route to
    // another still counts against the same limit.
    requests += server.Count(route);
    if (server.Count(route)) byRoute += std::string(", ") + route + " " + std::to_string(server.Count(route));
  }
  EXPECT_LE(requests, 36) << byRoute;
  EXPECT_LE(server.Count("fetchSaveGame"), 16) << "one cloud check for the run, not one per login: " << byRoute;
  // The limit on requests depends on this growth. With a fixed pause of 5 seconds, 180 / 5 = 36
  // logins would use up the whole allowance before a ping or any session request was counted.
  EXPECT_GE(BackendManager::ReloginPause(), 32.0f) << "the pause before each new login grew";
  EXPECT_EQ(server.Pings(), 1) << "a login does not restart the ping: " << byRoute;
  // The menus still run: the main menu is up and nothing is loading.
  EXPECT_TRUE(testing_support::StartedUp());
}

TEST_F(HostileServerTest, WithoutAServerAddressNothingIsSentAndTheGameIsOffline) {
  // The game's own server cannot open its database (a folder stands where the file goes).
  ASSERT_EQ(::mkdir((game.dataDir() + "/server.db").c_str(), 0700), 0);
  // Announced before StartGame, because the embedded server fails during the start and its error
  // is expected here.
  testing_support::ExpectLoggedError("Embedded server");
  ASSERT_TRUE(app::StartGame(game.engine()));
  // Everything after this needs the empty address, so the test stops here if the start found a
  // server after all.
  ASSERT_TRUE(Globals::ServerAddress.empty());
  game.RunUntil(testing_support::StartedUp, 600);
  game.RunSeconds(5);
  // The client object must exist even without a server, since the checks below are about how it
  // answers and not about its absence.
  ASSERT_NE(BackendManager::instance.Get(), nullptr);
  EXPECT_FALSE(BackendManager::HasServerAddress());

  int calls = 0;
  FetchMailboxResponse reply;
  // No frame runs between this call and the check of the counter, so the callback has to run
  // inside FetchMailbox itself. An answer delivered on a later frame would leave calls at 0.
  BackendManager::FetchMailbox(
      [&](const FetchMailboxResponse& r) {
        ++calls;
        reply = r;
      },
      false);
  EXPECT_EQ(calls, 1) << "answered at once";
  EXPECT_EQ(reply.error, BackendError::UnknownError);
  EXPECT_EQ(reply.message, "offline: no server address");
  EXPECT_EQ(engine::HttpModule::Current()->pending(), 0) << "no transfer was started";
  EXPECT_FALSE(BackendManager::HasConnected);
  EXPECT_TRUE(game.log().Contains(engine::LogLevel::Warning, "no server address; the game plays offline"));
  // Both levels are searched because a failed lookup or transfer could be logged at either one.
  // With an empty address, a route name joined to nothing could otherwise be taken for a host.
  for (engine::LogLevel level : {engine::LogLevel::Info, engine::LogLevel::Warning}) {
    EXPECT_FALSE(game.log().Contains(level, "resolve")) << "no route name was looked up as a host";
    EXPECT_FALSE(game.log().Contains(level, "got no reply")) << "nothing went out to fail";
  }

  // The online gate says so.
  bool ran = false;
  // The gate must drop the action and show its popup instead; the flag proves the first and the
  // top menu the second.
  NeedToBeOnlinePopup::OnlineAction([&] { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<NeedToBeOnlinePopup>());
}

}  // namespace
