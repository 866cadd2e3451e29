// The small popups of the menus on a started game: the online guard and how reachability
// follows the game server, the connection-error popup's one-time action, the update
// popup's store link, the easter egg's wobble and its coins, and the back key closing
// every popup.
#include "core/catalogue/variables.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "core/startup/version_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/net/http_client.h"
#include "engine/ui/text.h"
#include "menus/popups/connection_error_popup.h"
#include "menus/popups/disk_full_popup.h"
#include "menus/popups/easter_egg.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/popups/small_popups.h"
#include "menus/popups/version_update_popup.h"
#include "menus/popups/whats_new_popup.h"
#include "services/backend/backend_manager.h"
#include "tests/engine/ui_test_util.h"
#include "tests/menus/loading_test_support.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/recording_url_opener.h"

namespace {

using namespace loading_test;

// Exercises the small popups on a started game by pressing their real buttons or the back key and
// then reading visibility, counters and texts. The fixture supplies the key press, the visibility
// test and the node paths, and restores the reachability and store link that the tests change. Two
// tests stand outside it: the reachability test builds its own game without a menu stack, and the
// swing test needs no game at all. Most tests count how often an action ran or coins were paid,
// since the rule at stake is usually "once per showing" or "not at all".
class PopupTest : public LoadingTest {
 public:
  // A public way in for ClosesWithTheBackKey, which is a free function and cannot call the
  // protected PressBack.
  void RunBack() { PressBack(); }

 protected:
  void TearDown() override {
    engine::Network::SetReachable(true);
    Globals::StoreLink = storeLink_;
  }
  // Press and release each get a frame of their own, so the game sees the key go down and the next
  // call counts as a new press.
  void PressBack() {
    engine::InputModule::Current()->QueueKey(engine::Key::Escape, true);
    game.RunFrames(1);
    engine::InputModule::Current()->QueueKey(engine::Key::Escape, false);
    game.RunFrames(1);
  }
  template <typename T>
  static bool IsShown() {
    // A menu that does not exist gives null here and counts as not shown.
    T* t = MenuController::GetMenu<T>();
    return t && t->isActiveAndEnabled();
  }
  // Path("NeedToBeOnlinePopup", "Ok") gives
  // "Menu/MenuCanvas/Container/NeedToBeOnlinePopup/Panel/Ok". Screens and nodes are found by name,
  // so renaming either in the scene breaks the presses.
  static std::string Path(const std::string& screen, const std::string& node) {
    return "Menu/MenuCanvas/Container/" + screen + "/Panel/" + node;
  }
  // Read when the fixture is constructed, before a test body can overwrite the link, so TearDown
  // has the original to put back.
  std::string storeLink_ = Globals::StoreLink;
};

// ---- The online guard ----------------------------------------------------------------

TEST_F(PopupTest, OfflineTheGuardShowsTheNoticeAndNeverRunsTheActionLater) {
  int ran = 0;
  engine::Network::SetReachable(false);
  NeedToBeOnlinePopup::OnlineAction([&] { ++ran; });
  EXPECT_TRUE(IsShown<NeedToBeOnlinePopup>());
  // The network returns while the notice is still open. An action kept for later would then have
  // two chances to run: in the seconds that follow, or when Ok closes the notice.
  engine::Network::SetReachable(true);
  game.RunSeconds(2);
  ASSERT_TRUE(ui.Press(Path("NeedToBeOnlinePopup", "Ok")));
  game.RunSeconds(1);
  EXPECT_EQ(ran, 0) << "coming back online does not run the dropped action";
  EXPECT_FALSE(IsShown<NeedToBeOnlinePopup>());

  NeedToBeOnlinePopup::OnlineAction([&] { ++ran; });
  // No frame has run since the call, so the action must have run inside OnlineAction.
  EXPECT_EQ(ran, 1) << "online it runs at once";
  EXPECT_FALSE(IsShown<NeedToBeOnlinePopup>());
  NeedToBeOnlinePopup::DefaultAction();
  EXPECT_FALSE(IsShown<NeedToBeOnlinePopup>());
}

TEST(ServerReachability, FollowsWhetherTheGameServerAnswers) {
  engine::Log::SetStderr(false);
  testing_support::TestGame game;
  testing_support::FakeGameServer server;
  server.Attach();
  BackendManager::instance = engine::GameObject::Create("Backend")->AddComponent<BackendManager>();
  // A short timeout keeps the wait for the failed ping brief. The value is static, so the end of
  // the test sets it back to 10.
  BackendManager::pingTimeoutSeconds = 0.5f;
  server.SetPingReply(404, true);  // the server's host takes no calls
  BackendManager::instance->Initialize();
  ASSERT_TRUE(testing_support::Pump(game, server, [] { return !engine::Network::IsReachable(); }));
  int ran = 0;
  NeedToBeOnlinePopup::OnlineAction([&] { ++ran; });
  EXPECT_EQ(ran, 0) << "without a menu stack the guard still drops the action";
  // The status stays 404 and only the refusal is lifted, which shows that reachability depends on
  // getting a reply and not on its success.
  server.SetPingReply(404, false);  // any answer is an answer
  ASSERT_TRUE(testing_support::Pump(game, server, [] { return engine::Network::IsReachable(); }))
      << "the next ping's answer makes the server reachable again";
  NeedToBeOnlinePopup::OnlineAction([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  BackendManager::pingTimeoutSeconds = 10;
  BackendManager::instance.Reset();
  Globals::SetServerHost("");
  engine::Network::SetReachable(true);
  engine::Log::SetStderr(true);
}

// ---- Connection error ------------------------------------------------------------------

TEST_F(PopupTest, AConnectionErrorPopupRunsItsActionOnTheFirstCloseOnly) {
  int ran = 0;
  MenuController::ShowMenu<ConnectionErrorPopup>()->SetOnDisable([&] { ++ran; });
  ASSERT_TRUE(ui.Press(Path("ConnectionErrorPopup", "Ok")));
  EXPECT_FALSE(IsShown<ConnectionErrorPopup>());
  EXPECT_EQ(ran, 1);
  // The first close has used up the action, so this showing has none and the count stays at 1. It
  // closes with the back key, where the first used the Ok button.
  MenuController::ShowMenu<ConnectionErrorPopup>();  // shown again without a new action
  PressBack();
  EXPECT_FALSE(IsShown<ConnectionErrorPopup>());
  EXPECT_EQ(ran, 1);

  // An action may show the popup again with an action of its own.
  std::vector<std::string> order;
  // The popup must let go of its action before running it. If it cleared the action afterwards, it
  // would wipe out the one set from inside, and "second" would never be recorded. The first hide
  // runs "first" and leaves the popup open again; the second hide runs "second".
  MenuController::ShowMenu<ConnectionErrorPopup>()->SetOnDisable([&] {
    order.push_back("first");
    MenuController::ShowMenu<ConnectionErrorPopup>()->SetOnDisable([&] { order.push_back("second"); });
  });
  MenuController::HideMenu<ConnectionErrorPopup>();
  EXPECT_TRUE(IsShown<ConnectionErrorPopup>());
  MenuController::HideMenu<ConnectionErrorPopup>();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

// ---- Version update --------------------------------------------------------------------

TEST_F(PopupTest, TheUpdateButtonOpensTheStoreAddressOfTheSettingsAndCloses) {
  struct Case {
    const char* link;
    bool opened;
  };
  // Only http and https addresses without spaces reach the opener. An empty link, another scheme
  // or a space opens nothing, yet the button still closes the popup.
  for (const Case& c : {Case{"https://store.example/treadfire", true}, Case{"http://store.example/t?id=1", true},
                        Case{"", false}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                        Case{"https://store.example/a b", false}}) {
    SCOPED_TRACE(c.link);
    // A fresh opener for each case starts with an empty list, so comparing the whole list also
    // catches a link opened twice.
    testing_support::RecordingUrlOpener opener;
    Globals::StoreLink = c.link;
    VersionUpdatePopup::Show("1.4.0");
    EXPECT_EQ(ui.Text(Path("VersionUpdatePopup", "DeviceVersion")), "Your version: " + VersionManager::CurrentVersionString);
    EXPECT_EQ(ui.Text(Path("VersionUpdatePopup", "ServerVersion")), "Needed: 1.4.0");
    ASSERT_TRUE(ui.Press(Path("VersionUpdatePopup", "Update")));
    EXPECT_EQ(opener.opened(), c.opened ? std::vector<std::string>{c.link} : std::vector<std::string>{});
    EXPECT_FALSE(IsShown<VersionUpdatePopup>());
  }
}

// ---- Easter egg --------------------------------------------------------------------------

TEST(EasterEggSwings, EachRoundShrinksAsListed) {
  const float s = 1;
  // Step n swings to 30/n! degrees in 1/n! seconds, with the side alternating: 30, 15, 5, 1.25,
  // 0.25 and 1/24 degrees. A whole round adds up to about 1.72 s.
  const std::vector<EasterEgg::Swing> expected = {
      {-30 * s, 1}, {15 * s, 1 / 2.0f}, {-5 * s, 1 / 6.0f}, {1.25f * s, 1 / 24.0f}, {-0.25f * s, 1 / 120.0f},
      {s / 24, 1 / 720.0f}};
  for (float direction : {1.0f, -1.0f}) {
    std::vector<EasterEgg::Swing> round = EasterEgg::Round(direction);
    ASSERT_EQ(round.size(), expected.size());
    for (size_t i = 0; i < round.size(); ++i) {
      // The direction mirrors the targets only; the durations are the same both ways.
      EXPECT_NEAR(round[i].target, expected[i].target * direction, 1e-5f) << i;
      EXPECT_NEAR(round[i].duration, expected[i].duration, 1e-6f) << i;
    }
  }
}

TEST_F(PopupTest, AnEasterEggWobblesInRealTimeAndItsCoinsAreCreditedAndSavedOnClose) {
  engine::GameObject* canvas = ui_test::MakeCanvas("EggCanvas", 30000);
  engine::RectTransform* rt = ui_test::MakeElement(canvas, "Egg", ui_test::Centered({72, 92}, {-400, 0}));
  rt->gameObject().AddComponent<engine::UiImage>()->SetSprite("easter_egg");
  rt->gameObject().AddComponent<EasterEgg>();
  engine::Time::SetTimeScale(0);  // a frozen game: the egg still swings
  std::set<int> directions;
  float largest = 0;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    game.RunFrames(1);
    // DeltaAngle gives a signed angle, so a rotation held as 330 degrees reads as -30 and both
    // sides can be compared by size.
    float z = engine::Mathf::DeltaAngle(0, rt->transform().localRotation());
    largest = std::max(largest, std::abs(z));
    // 25 lies between the first swing's 30 degrees and the second's 15, so only the opening swing
    // of a round is recorded and its sign tells which way the round began.
    if (std::abs(z) > 25) directions.insert(z > 0 ? 1 : -1);
  }
  engine::Time::SetTimeScale(1);
  EXPECT_NEAR(largest, 30, 0.5f) << "the first swing goes to 30 degrees";
  EXPECT_EQ(directions.size(), 2u) << "over several rounds the egg swings both ways first";

  int coins = PlayerDataManager::GetCoins();
  int reward = Variables::instance().easterEggCoins;
  // The popup text checked below spells out 25, so a changed catalogue value stops the test here
  // first.
  ASSERT_EQ(reward, 25);
  ASSERT_TRUE(ui.Press("EggCanvas/Egg"));
  EXPECT_TRUE(IsShown<EasterEggPopup>());
  game.RunFrames(1);
  EXPECT_FALSE(ui.Exists("EggCanvas/Egg")) << "the egg is found once";
  EXPECT_EQ(ui.Text(Path("EasterEggPopup", "Body")), "A hidden egg! Here are 25 coins for sharp eyes.");
  ASSERT_TRUE(ui.Press(Path("EasterEggPopup", "Ok")));
  EXPECT_EQ(PlayerDataManager::GetCoins(), coins + reward) << "credited as the popup closes, before the flight";
  // Shown directly, without an egg, because the payment belongs to the showing. Starting from 100
  // coins, the two closes give 125 and then 150, and the extra hide leaves it at 150.
  MenuController::ShowMenu<EasterEggPopup>();
  PressBack();
  EXPECT_EQ(PlayerDataManager::GetCoins(), coins + 2 * reward) << "each showing pays once";
  MenuController::HideMenu<EasterEggPopup>();
  EXPECT_EQ(PlayerDataManager::GetCoins(), coins + 2 * reward) << "a close without a showing pays nothing";

  // After the restart the coins can only come from storage, so this proves that the payments were
  // saved and not just added in memory.
  game.Restart();  // the saved profile holds them
  ASSERT_TRUE(app::StartGame(game.engine()));
  ASSERT_TRUE(game.RunUntil(testing_support::StartedUp, 600));
  EXPECT_EQ(PlayerDataManager::GetCoins(), coins + 2 * reward);
}

// ---- Every popup -------------------------------------------------------------------------

template <typename T>
void ClosesWithTheBackKey(PopupTest& test, const char* name) {
  SCOPED_TRACE(name);
  // A failed ASSERT returns from this helper only, so the caller goes on with the remaining
  // popups.
  ASSERT_TRUE(MenuController::ShowMenu<T>());
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<T>());
  test.RunBack();
  EXPECT_FALSE(MenuController::GetMenu<T>()->isActiveAndEnabled());
  // The main menu must be back on top, which also gives the next popup in the list the same
  // starting point.
  EXPECT_TRUE(InMainMenu());
}

TEST_F(PopupTest, EveryPopupClosesWithTheBackKeyAndNoneOpensByItself) {
  // These checks come before the list below, which shows both popups itself.
  EXPECT_FALSE(IsShown<WhatsNewPopup>()) << "nothing asks for the what's-new popup";
  EXPECT_FALSE(IsShown<FacebookPopup>());
  EXPECT_EQ(WhatsNewPopup::timesShown, 0);
  ClosesWithTheBackKey<NeedToBeOnlinePopup>(*this, "need to be online");
  ClosesWithTheBackKey<ConnectionErrorPopup>(*this, "connection error");
  ClosesWithTheBackKey<DiskFullPopup>(*this, "disk full");
  ClosesWithTheBackKey<VersionUpdatePopup>(*this, "version update");
  ClosesWithTheBackKey<WhatsNewPopup>(*this, "what's new");
  ClosesWithTheBackKey<FacebookPopup>(*this, "facebook");
  ClosesWithTheBackKey<InfoPopup>(*this, "info");
  ClosesWithTheBackKey<EasterEggPopup>(*this, "easter egg");
  ClosesWithTheBackKey<QuitDialogPopup>(*this, "quit");
  ClosesWithTheBackKey<NotificationPopup>(*this, "notification");
  ClosesWithTheBackKey<GenericPopup>(*this, "generic");
  ClosesWithTheBackKey<GameCenterPopup>(*this, "game center");
  // The default of 0 stands for "never stored", so reading 1 proves that the showing in the list
  // above wrote the value.
  EXPECT_EQ(TankPrefs::GetInt("facebookAsked", 0), 1) << "the facebook popup's first showing stores that it asked";
}

}  // namespace
