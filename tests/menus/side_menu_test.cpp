// The side bar's dots and buttons, and the start-up and resume paths that meet the
// menu stack.
#include "tests/core/menu_test_support.h"

#include "menus/side/side_menu.h"
#include "core/player/player_data_manager.h"
#include "app/main_manager.h"
#include "engine/engine.h"
#include "engine/net/http_client.h"
#include "app/game_setup.h"
#include "menus/garage/garage_menu.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "rewards/mailbox/mailbox_popup.h"
#include "services/backend/backend_manager.h"
#include "services/messages/wire_json.h"
#include "services/platform/platform_manager.h"
#include "core/startup/globals.h"
#include "tests/support/fake_game_server.h"

using namespace menu_test;

namespace {

// Drives the side bar's mailbox dot and its online-only buttons against a scripted server, then
// runs the real start-up and resume. Each fixture test starts with an empty mailbox cache and one
// showing of the side bar, which already sends the first request. Two mail lists matter: `served`
// is what the server will answer, while BackendManager::mailbox is the client's cache, and a test
// changes one or the other to steer the dot. ReShowSideBar is the trigger in between, and it pumps
// the reply before returning, so the dot can be read at once.
class SideMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The mailbox state is static and would carry over from the test before. With no cached reply
    // and the earliest possible fetch time, the first showing has to send a request.
    BackendManager::mailbox.clear();
    BackendManager::mailboxCached = false;
    BackendManager::mailboxFetchTime = DateTime::MinValue();
    // The handler reads `served` when a request arrives, so a test changes the next reply just by
    // assigning the list. Each mail goes through wire::ToJson, which makes the reply use the same
    // field names as the client's own format.
    server.On("fetchMailbox", [this](const nlohmann::json&) {
      nlohmann::json mails = nlohmann::json::array();
      for (const Mail& m : served) mails.push_back(nlohmann::json::parse(wire::ToJson(m)));
      return testing_support::FakeReply::Json({{"error", 0}, {"mailbox", mails}});
    });
    // Server and backend must both be in place before the side bar is shown, because that showing
    // sends the request the first test counts.
    server.Attach();
    BackendManager::instance = engine::GameObject::Create("Backend")->AddComponent<BackendManager>();
    ReShowSideBar();
  }
  void TearDown() override {
    // Host, backend instance, reachability and sign-in are shared by the whole process, so they
    // are put back here for the tests that follow.
    Globals::SetServerHost("");
    BackendManager::instance.Reset();
    engine::Network::SetReachable(true);
    PlatformManager::Scripted().signedIn = false;
    MenuTest::TearDown();
  }
  SideMenu& Side() { return *MenuController::GetMenu<SideMenu>(); }
  // Shows the side bar again and lets its mailbox request, if any, get its reply.
  void ReShowSideBar() {
    // Switching off first makes the second call a real showing even when the bar is already up.
    MenuController::instance->sideMenu->SetActive(false);
    MenuController::instance->sideMenu->SetActive(true);
    testing_support::PumpReplies(game, server);
  }
  int Fetches() const { return server.Count("fetchMailbox"); }
  testing_support::FakeGameServer server;
  std::vector<Mail> served;
};

Mail MailOf(MailboxType type) {
  Mail m;
  m.mailId = "m";
  m.mailType = static_cast<int>(type);
  return m;
}

}  // namespace

TEST_F(SideMenuTest, MailboxDotFetchesOncePerMinuteAndFollowsTheCache) {
  ASSERT_EQ(Fetches(), 1) << "the first showing fetches: no mailbox reply yet";
  EXPECT_FALSE(Side().mailboxAlert->activeSelf());

  served = {MailOf(MailboxType::Silent)};
  // 61 s lies just past the 60 s window that began with the first reply, so the next showing may
  // fetch again.
  game.RunSeconds(61);
  ReShowSideBar();
  EXPECT_EQ(Fetches(), 2);
  EXPECT_TRUE(Side().mailboxAlert->activeSelf()) << "after a fetch the dot shows any mail";

  ReShowSideBar();
  EXPECT_EQ(Fetches(), 2) << "within 60 s of a reply no request is sent";
  EXPECT_FALSE(Side().mailboxAlert->activeSelf()) << "a silent mail is no new mail";

  MenuController::ShowMenu<MailboxPopup>();
  // The gift goes straight into the cache. The dot has to be lit while the popup is open, or the
  // check after closing would pass on a dot that was already dark.
  BackendManager::mailbox = {MailOf(MailboxType::Gift)};
  ReShowSideBar();
  EXPECT_TRUE(Side().mailboxAlert->activeSelf());
  MenuController::HideMenu<MailboxPopup>();
  EXPECT_FALSE(Side().mailboxAlert->activeSelf()) << "closing the mailbox switches the dot off";
}

TEST_F(SideMenuTest, OfflineButtonsOpenTheNeedToBeOnlinePopup) {
  engine::Network::SetReachable(false);
  Side().mailboxButton->Press();
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<NeedToBeOnlinePopup>());
  MenuController::HideNewestMenu();

  // The scripted counters run on through the process, so the tests compare against a value taken
  // before the press. Offline and signed out, the button must show the notice without asking for a
  // sign-in.
  int reconnects = PlatformManager::Scripted().signInRequests;
  Side().achievementsButton->Press();
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<NeedToBeOnlinePopup>());
  EXPECT_EQ(PlatformManager::Scripted().signInRequests, reconnects);
  MenuController::HideNewestMenu();

  PlatformManager::Scripted().signedIn = true;  // signed in: the platform screen opens, no reachability test
  int shown = PlatformManager::Scripted().achievementsScreensShown;
  Side().achievementsButton->Press();
  EXPECT_EQ(PlatformManager::Scripted().achievementsScreensShown, shown + 1);
  // The platform's own screen is no part of the menu stack, so the main menu stays on top.
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<MainMenu>());

  engine::Network::SetReachable(true);
  Side().mailboxButton->Press();
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<MailboxPopup>());
}

TEST(MenuStartupTest, StartRoutineEndsWithTheMainMenuUpAndResumeHidesScreens) {
  engine::Log::SetStderr(false);
  testing_support::TestGame game;
  app::StartGame(game.engine());
  // The instance is tested first because it is null until start-up has created it.
  ASSERT_TRUE(game.RunUntil([] { return MainManager::instance && MainManager::instance->startRoutineDone; }, 600));
  ASSERT_TRUE(MenuController::instance);
  EXPECT_TRUE(MenuController::GetMenu<MainMenu>()->gameObject().activeInHierarchy());
  EXPECT_TRUE(PlayerDataManager::menuTimeProbe && PlayerDataManager::menuTimeProbe()) << "menu time passes";

  // The garage opens before the main menu is hidden, which leaves it as the only one of the two
  // that can make the probe answer true.
  MenuController::ShowMenu<GarageMenu>();
  MenuController::HideMenu<MainMenu>();
  EXPECT_TRUE(PlayerDataManager::menuTimeProbe()) << "the garage counts as menu time";
  PlayerDataManager::AppJustStarted = false;
  // No frame runs between pause and resume or before the checks, so the hiding must happen inside
  // the resume call itself.
  game.engine().SetApplicationPaused(true);
  game.engine().SetApplicationPaused(false);
  EXPECT_FALSE(MenuController::GetMenu<GarageMenu>()->gameObject().activeSelf()) << "a resume hides the garage";
  EXPECT_FALSE(PlayerDataManager::menuTimeProbe()) << "no menu screen is open until the next frame";
  game.RunFrames(1);
  EXPECT_TRUE(PlayerDataManager::menuTimeProbe());
  engine::Log::SetStderr(true);
}
