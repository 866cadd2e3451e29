// The main menu's play hub on a started game: its grid at each aspect, every play
// button's road online and offline, the event entry's answers from the server, the
// daily calendar and the back key when the hub becomes the top screen, the video chest,
// the star flight into the chests, the event countdown and its unlock, and a new day's
// offers.
#include <memory>

#include "core/catalogue/variables.h"
#include "core/helpers/date_time.h"
#include "core/helpers/extensions.h"
#include "core/helpers/utc.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "core/startup/version_manager.h"
#include "engine/core/random.h"
#include "engine/net/http_client.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/classic/classic_mode_menu.h"
#include "menus/garage/garage_menu.h"
#include "menus/main/chest_buttons.h"
#include "menus/popups/connection_error_popup.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/popups/version_update_popup.h"
#include "rewards/calendar/reward_calendar_popup.h"
#include "rewards/events/event_info_popup.h"
#include "rewards/events/event_menu.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "services/backend/backend_manager.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/scripted_channel_host.h"
#include "services/sdk/sdk.h"
#include "tests/menus/loading_test_support.h"
#include "tests/support/fake_game_server.h"

namespace {

using namespace loading_test;
using testing_support::FakeReply;
using PDM = PlayerDataManager;

constexpr const char* kHub = "Menu/MenuCanvas/Container/MainMenu/";
std::string Hub(const std::string& path) { return kHub + path; }

// Strips plain spaces from both ends of its own copy; a text of spaces alone comes back empty.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A menu that MenuController does not return counts as not shown, so tests can ask about a popup
// that was not opened yet.
template <typename T>
bool IsShown() {
  T* t = MenuController::GetMenu<T>();
  return t && t->isActiveAndEnabled();
}

// Adds to the started game what the hub tests share: a way back to the hub, a way to re-enter it,
// and the reset of the global state they change. The two navigation helpers use ASSERT, which
// leaves just the helper itself, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop the test
// as well.
class HubTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    // The selected mode is static and outlives the game object, so the value found at the start is
    // kept for TearDown.
    mode_ = PDM::SelectedGameMode;
  }
  void TearDown() override {
    PDM::SelectedGameMode = mode_;
    // Reachability and the server host are global as well; a test that went offline or attached a
    // fake server must not leave the next one in that state.
    engine::Network::SetReachable(true);
    Globals::SetServerHost("");
  }
  MainMenu& Menu() { return *MenuController::GetMenu<MainMenu>(); }
  // Holds the key down for one frame and released for one, so that repeated calls arrive as
  // separate presses instead of one long one.
  void PressKey(engine::Key key) {
    engine::InputModule::Current()->QueueKey(key, true);
    game.RunFrames(1);
    engine::InputModule::Current()->QueueKey(key, false);
    game.RunFrames(1);
  }
  // Closes whatever is on top of the hub until it is the top screen again.
  void BackToTheHub() {
    // Five rounds at most, so a menu that refuses to close ends in the failed assertion below and
    // not in an endless loop.
    for (int i = 0; i < 5 && !InMainMenu(); ++i) {
      MenuController::HideNewestMenu();
      game.RunFrames(2);
    }
    ASSERT_TRUE(InMainMenu());
  }
  // The hub shown again: OnDisable and OnEnable run, and OnEnter.
  void ReopenTheHub() {
    // Nothing shows the hub again by hand: hiding it leaves the stack empty, and the controller
    // brings it back within the two frames. This works only when no other menu is open.
    MenuController::HideMenu<MainMenu>();
    game.RunFrames(2);
    ASSERT_TRUE(InMainMenu()) << "the stack shows it again when it is empty";
  }
  GameMode mode_ = GameMode::Adventure;
};

// ---- The grid at each aspect --------------------------------------------------------------

TEST(HubLayout, GridScaleCellWidthAndSpacingFollowTheAspectBetween4To3And16To9) {
  struct Case {
    float aspect;
    float scale, width, spacing;
  };
  // Values are interpolated between 4:3 and 16:9 and held at the ends outside that range. For 1.5
  // the share is (1.5 - 1.3333) / (1.7778 - 1.3333) = 0.375, which gives scale 0.9 + 0.375 * 0.1,
  // width 185 + 0.375 * 3 and spacing 0.375 * 10.
  const Case cases[] = {
      {4.0f / 3.0f, 0.9f, 185, 0},
      {1.5f, 0.9375f, 186.125f, 3.75f},  // 3:2 is 3/8 of the way
      {16.0f / 9.0f, 1, 188, 10},
      {2.0f, 1, 188, 10},  // wider keeps the 16:9 look
      {1.0f, 0.9f, 185, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    // After the aspect come pairs of 4:3 and 16:9 values: the two scales as vectors, then the cell
    // widths and the spacings with the 4:3 value first.
    PlayGridLayout l = MainMenu::LayoutForAspect(c.aspect, {0.9f, 0.9f, 1}, {1, 1, 1}, {185, 188}, {0, 10});
    EXPECT_NEAR(l.scale.x, c.scale, 1e-4f);
    EXPECT_NEAR(l.scale.y, c.scale, 1e-4f);
    EXPECT_FLOAT_EQ(l.scale.z, 1);
    EXPECT_NEAR(l.cellWidth, c.width, 1e-3f);
    EXPECT_NEAR(l.spacingX, c.spacing, 1e-4f);
  }
}

TEST_F(HubTest, TheGridTakesTheLayoutOfTheScreensAspectAndKeepsItsCellHeight) {
  engine::GridLayoutGroup& grid = *Menu().buttonLayoutGroup;
  // Read before any resize, as the reference for the two values the layout must leave alone; only
  // the horizontal cell size and spacing follow the aspect.
  const float height = grid.cellSize.y, spacingY = grid.spacing.y;
  struct Case {
    int w, h;
    float scale, width, spacing;
  };
  // The same aspects as in the pure layout test, now through real screen sizes: 960x640 is 1.5 and
  // 1440x720 is 2, which keeps the 16:9 values.
  const Case cases[] = {{1024, 768, 0.9f, 185, 0}, {960, 640, 0.9375f, 186.125f, 3.75f},
                        {1280, 720, 1, 188, 10},   {1440, 720, 1, 188, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    engine::Screen::SetSize(c.w, c.h);
    Menu().UpdatePlayMenu(true);
    EXPECT_NEAR(grid.transform().localScale().x, c.scale, 1e-4f);
    EXPECT_NEAR(grid.cellSize.x, c.width, 1e-3f);
    EXPECT_NEAR(grid.spacing.x, c.spacing, 1e-4f);
    EXPECT_FLOAT_EQ(grid.cellSize.y, height);
    EXPECT_FLOAT_EQ(grid.spacing.y, spacingY);
  }
  // The screen size is global, so the usual one is put back for the tests that follow.
  engine::Screen::SetSize(1280, 720);
}

// ---- The play buttons -----------------------------------------------------------------------

TEST_F(HubTest, OfflineTheOnlineModesShowTheNoticeWhileAdventureAndClassicOpenTheirScreens) {
  // Reachability is switched off once for the whole table, so a row differs from the others just
  // in the button it presses.
  engine::Network::SetReachable(false);
  struct Case {
    const char* button;
    bool online;
  };
  const Case cases[] = {{"Grid/Play1v1/Button", true},
                        {"Grid/Play2v2/Button", true},
                        {"Event/EventButton", true},
                        {"Grid/PlayAdventure/Button", false},
                        {"Grid/PlayClassic/Button", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    PDM::SelectedGameMode = GameMode::Adventure;
    // An arena button sets this count to 1 or 3 when its road runs. Starting from 0 makes a road
    // that ran in spite of the notice visible.
    PDM::ArenaMultiplayerAICount = 0;
    ASSERT_TRUE(ui.Press(Hub(c.button)));
    if (c.online) {
      EXPECT_TRUE(IsShown<NeedToBeOnlinePopup>());
      EXPECT_TRUE(Menu().gameObject().activeInHierarchy()) << "the hub stays";
      EXPECT_FALSE(IsShown<GarageMenu>());
      EXPECT_EQ(PDM::ArenaMultiplayerAICount, 0) << "nothing of the road ran";
      EXPECT_FALSE(IsShown<EventMenu>());
    } else {
      // The offline modes leave the hub: one opens the garage and the other the classic menu, and
      // either is accepted here.
      EXPECT_FALSE(IsShown<NeedToBeOnlinePopup>());
      EXPECT_FALSE(Menu().gameObject().activeInHierarchy());
      EXPECT_TRUE(IsShown<GarageMenu>() || IsShown<ClassicModeMenu>());
    }
    ASSERT_NO_FATAL_FAILURE(BackToTheHub());
  }
}

TEST_F(HubTest, OnlineTheArenaButtonsSetTheModeAndAiCountAskForOpponentsAndOpenTheGarage) {
  testing_support::FakeGameServer server;
  // Both routes answer with an error because the test looks at the request alone; no opponent has
  // to be made up for it.
  server.On("challenge", [](const nlohmann::json&) { return FakeReply::Json({{"error", 4}}); });
  server.On("challengeMulti", [](const nlohmann::json&) { return FakeReply::Json({{"error", 4}}); });
  server.Attach();
  // Two different ratings, so that a request sent with the other mode's rating would not match.
  TankPrefs::SetInt("ratingArena", 140);
  TankPrefs::SetInt("ratingArena2v2", 260);
  struct Case {
    const char* button;
    GameMode mode;
    int aiCount;
    const char* route;
    int rating;
  };
  // The expected ratings are read when this table is built, so it has to stand after the two prefs
  // are set.
  const Case cases[] = {{"Grid/Play1v1/Button", GameMode::Arena, 1, "challenge", PDM::GetRating(GameMode::Arena)},
                        {"Grid/Play2v2/Button", GameMode::Arena2v2, 3, "challengeMulti",
                         PDM::GetRating(GameMode::Arena2v2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(ui.Press(Hub(c.button)));
    EXPECT_EQ(PDM::SelectedGameMode, c.mode);
    EXPECT_EQ(PDM::ArenaMultiplayerAICount, c.aiCount);
    EXPECT_TRUE(IsShown<GarageMenu>());
    EXPECT_FALSE(Menu().gameObject().activeInHierarchy());
    // The request leaves during later frames, so the game and the fake server are driven together
    // until the route has been hit. Each row has its own route, so a count above zero can only
    // come from this row's button.
    ASSERT_TRUE(testing_support::Pump(game, server, [&] { return server.Count(c.route) > 0; }));
    nlohmann::json body = server.LastBody(c.route);
    // A missing field reads as -1 and fails the comparison instead of throwing.
    EXPECT_EQ(body.value("rating", -1), c.rating);
    if (c.aiCount == 3) { EXPECT_EQ(body.value("count", -1), 3); }
    // Done before leaving the garage, so that this row's answer is not still waiting when the next
    // button is pressed.
    BackendManager::DropChallengeReplies();
    ASSERT_NO_FATAL_FAILURE(BackToTheHub());
  }
}

TEST_F(HubTest, ClassicOpensTheClassicMenuAndItsBackKeyReturnsToTheHub) {
  ASSERT_TRUE(ui.Press(Hub("Grid/PlayClassic/Button")));
  EXPECT_TRUE(IsShown<ClassicModeMenu>());
  PressKey(engine::Key::Escape);
  // Hiding the classic menu empties the stack; these frames give the controller time to show the
  // hub again.
  game.RunFrames(2);
  EXPECT_TRUE(InMainMenu());
}

TEST_F(HubTest, TheInfoButtonOpensTheEventInfoAndTheLeaderboardShowsOnlyWithItsData) {
  ASSERT_TRUE(ui.Press(Hub("Event/Info")));
  EXPECT_TRUE(IsShown<EventInfoPopup>());
  ASSERT_NO_FATAL_FAILURE(BackToTheHub());

  // The cached board is static and may be left from the start-up, so it is cleared to make the
  // empty case certain.
  BackendManager::mostRecentLeaderboard.reset();
  Menu().UpdatePlayMenu(false);
  EXPECT_FALSE(ui.IsActive(Hub("Event/Leaderboard")));
  auto board = std::make_shared<FetchLeaderboardResponse>();
  // One default entry is enough to count as data, which the assertion below confirms before the
  // button is expected.
  board->topPlayers.emplace_back();
  BackendManager::mostRecentLeaderboard = board;
  ASSERT_TRUE(BackendManager::HaveLeaderboardData());
  Menu().UpdatePlayMenu(false);
  ASSERT_TRUE(ui.Press(Hub("Event/Leaderboard")));
  EXPECT_TRUE(IsShown<LeaderboardPopup>());
  // Cleared again because the cached board outlives this test.
  BackendManager::mostRecentLeaderboard.reset();
}

TEST_F(HubTest, WithOnlyTheHubOpenTheBackKeyLeavesItUp) {
  // Taken while the hub is enabled, so its own fallback is part of the count; the later
  // expectations are relative to this number.
  const size_t fallbacks = MenuController::backButtonFallbackAction.Count();
  for (int i = 0; i < 3; ++i) PressKey(engine::Key::Escape);
  game.RunFrames(2);
  EXPECT_TRUE(InMainMenu()) << "the fallback runs instead of hiding the hub";
  EXPECT_EQ(MenuController::VisibleCount(), 1);
  // The hub's own fallback belongs to it while it is enabled.
  MenuController::ShowMenu<GarageMenu>();
  // The garage is opened first so that the stack is not empty here. Otherwise the controller would
  // show the hub again and it would register its fallback anew.
  MenuController::HideMenu<MainMenu>();
  game.RunFrames(1);
  EXPECT_EQ(MenuController::backButtonFallbackAction.Count(), fallbacks - 1);
  MenuController::HideMenu<GarageMenu>();
  // With the garage gone the hub comes back, and enabling it registers the fallback once: the
  // count returns to its first value, not one above it.
  game.RunFrames(2);
  EXPECT_EQ(MenuController::backButtonFallbackAction.Count(), fallbacks);
}

// ---- The event entry ----------------------------------------------------------------------

TEST_F(HubTest, TheEventEntryAnswersEachStatusReplyAndIsUsableAgain) {
  testing_support::FakeGameServer server;
  // The handler captures this by reference, so the route is registered once and each row only
  // assigns its own reply.
  nlohmann::json reply;
  server.On("fetchEventStatus", [&](const nlohmann::json&) { return FakeReply::Json(reply); });
  server.Attach();
  const int64_t now = Utc::TimestampNow();
  // An event that began an hour ago and ends in a day by the server's own time. Only the required
  // client version varies, so the update row and the running row differ in that alone.
  auto running = [&](int minVersion) {
    return nlohmann::json{{"error", 0},         {"startTime", now - 3600}, {"endTime", now + 86400},
                          {"serverTime", now}, {"minVersion", minVersion}};
  };
  enum class Shows { Update, ConnectionError, NoEvent, EventScreen };
  struct Case {
    const char* name;
    nlohmann::json reply;
    Shows shows;
    bool markerStays;  // a good reply with the event running: until the hub is on top again
  };
  // One above the current version is the smallest requirement that asks for an update, while 0
  // lets this client in. The update popup therefore has two causes, a version too low and error 8,
  // and they leave the loading marker in different states.
  const Case cases[] = {
      {"a newer client needed", running(VersionManager::CurrentVersionNumber + 1), Shows::Update, true},
      {"InvalidRequest", {{"error", 8}}, Shows::Update, false},
      {"another error", {{"error", 7}}, Shows::ConnectionError, false},
      {"no event running",
       {{"error", 0}, {"startTime", now + 3600}, {"endTime", now + 7200}, {"serverTime", now}, {"minVersion", 0}},
       Shows::NoEvent, false},
      {"running", running(0), Shows::EventScreen, true},
  };
  engine::Button& entry = *Menu().eventMainButton;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reply = c.reply;
    BackendManager::eventData.reset();  // no definition cached: every press asks the server
    // The counter runs on across the rows, so the wait below looks for an increase over this value
    // and not for a fixed number.
    int asked = server.Count("fetchEventStatus");
    ASSERT_TRUE(ui.Press(Hub("Event/EventButton")));
    EXPECT_TRUE(ui.IsActive(Hub("Event/Loading")));
    EXPECT_FALSE(entry.interactable);
    // Waits for two things: the request has reached the server, and the client has finished
    // handling the reply. The count alone would be satisfied while the reply is still on its way.
    ASSERT_TRUE(testing_support::Pump(game, server, [&] {
      return server.Count("fetchEventStatus") > asked && !BackendManager::fetchingEventStatus;
    }));
    game.RunFrames(1);
    EXPECT_EQ(IsShown<VersionUpdatePopup>(), c.shows == Shows::Update);
    EXPECT_EQ(IsShown<ConnectionErrorPopup>(), c.shows == Shows::ConnectionError);
    EXPECT_EQ(IsShown<EventMenu>(), c.shows == Shows::EventScreen);
    EXPECT_EQ(ui.IsActive(Hub("Event/NoEvent")), c.shows == Shows::NoEvent) << "a notice, not an error";
    if (c.shows == Shows::EventScreen) { EXPECT_EQ(PDM::SelectedGameMode, GameMode::Event); }
    // With a good reply for a running event the marker stays and the entry stays locked until the
    // hub is entered again; after an error, or with no event running, both are released at once.
    EXPECT_EQ(ui.IsActive(Hub("Event/Loading")), c.markerStays);
    EXPECT_EQ(entry.interactable, !c.markerStays) << "the entry can be pressed again";
    // The notice about no event leaves the hub on top, so there is nothing to close and it is
    // reopened to make it enter again. In the other rows closing the popup or screen has the same
    // effect.
    if (InMainMenu()) ASSERT_NO_FATAL_FAILURE(ReopenTheHub());
    else ASSERT_NO_FATAL_FAILURE(BackToTheHub());
    EXPECT_FALSE(ui.IsActive(Hub("Event/Loading")));
    EXPECT_FALSE(ui.IsActive(Hub("Event/NoEvent"))) << "the notice goes when the hub is on top again";
    EXPECT_TRUE(entry.interactable);
  }
}

// ---- Becoming the top screen --------------------------------------------------------------

TEST_F(HubTest, TheCalendarOpensAQuarterSecondAfterEnteringOnlyWhenABonusIsDueAndThePolicyAgreed) {
  struct Case {
    bool due, agreed, opens;
  };
  // All four combinations, since both conditions must hold: a bonus that is due without the
  // agreement opens nothing, and neither does the agreement without a bonus.
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.due << c.agreed);
    if (c.due) {
      TankPrefs::SetString("nextDailyBonusBeginTime", "");
    } else {
      // Not due: the next bonus begins in 5 hours and its window lasts 24 hours, until hour 29.
      TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().AddHours(5)));
      TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().AddHours(29)));
    }
    TankPrefs::SetInt("privacyPolicyAgreed", c.agreed ? 1 : 0);
    // Confirms that the prefs written above really produce the row's state before the opening is
    // judged.
    ASSERT_EQ(PDM::IsTimeForDailyBonus(), c.due);
    ASSERT_NO_FATAL_FAILURE(ReopenTheHub());
    // The two runs, 0.2 s and then 0.1 s more, lie on either side of the quarter second: no
    // calendar after the first, and at 0.3 s it is open if it opens at all.
    game.RunSeconds(0.2);
    EXPECT_FALSE(IsShown<RewardCalendarPopup>()) << "not before a quarter second";
    game.RunSeconds(0.1);
    EXPECT_EQ(IsShown<RewardCalendarPopup>(), c.opens);
    EXPECT_EQ(MainMenu::CalendarDue(), c.opens) << "the star flight waits on the same condition";
    if (IsShown<RewardCalendarPopup>()) {
      MenuController::HideMenu<RewardCalendarPopup>();
      game.RunFrames(2);
    }
  }
}

TEST_F(HubTest, TheVideoChestShowsExactlyWhenVideosAreLeftAndOneIsReady) {
  auto host = std::make_shared<ScriptedChannelHost>();
  // The scripted host lets the test decide whether a video is ready by setting a flag.
  SDK::SetHost(host);
  PelmarAdManager& ads = *PelmarAdManager::Instance();
  ads.ResetVideoChestCount();
  struct Case {
    bool left, ready;
  };
  const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << c.ready);
    ads.ResetVideoChestCount();
    // Uses up the videos by opening chests until none is left. The limit of 20 ends the loop even
    // if the count stops falling; the row would then fail at its expectation.
    if (!c.left)
      for (int i = 0; i < 20 && ads.GetVideoChestCountLeft() > 0; ++i) ads.OpenVideoChest();
    host->videoReady = c.ready;
    // The chest's visibility is worked out in the refresh, so the changed flag and count show only
    // after this call.
    Menu().UpdatePlayMenu(false);
    EXPECT_EQ(ui.IsActive(Hub("Chests/VideoChest")), c.left && c.ready);
  }
  ads.ResetVideoChestCount();
  // The SDK holds the host globally, so it is taken out again before the next test.
  SDK::SetHost(nullptr);
}

TEST_F(HubTest, ShowingTheHubWithoutAnActiveOfferStoresANewDaysOffersUntilMidnight) {
  // An expiry one day in the past and a stored empty list: together they leave no active offer, as
  // the assertion below checks.
  TankPrefs::SetString("dailyOfferResetTime", Extensions::DateTimeToString(DateTime::Now().AddDays(-1)));
  TankPrefs::SetString("currentDailyOffers", "[]");
  ASSERT_FALSE(PDM::HasActiveDailyOffer());
  // This is a copy, not a reference. After the hub has drawn its offers, the next seed of the real
  // stream must equal the copy's; a single draw from the real stream would set them apart.
  engine::RandomStream battleStream = engine::Random::Gameplay();
  ASSERT_NO_FATAL_FAILURE(ReopenTheHub());
  EXPECT_TRUE(PDM::HasActiveDailyOffer());
  EXPECT_EQ(engine::Random::Gameplay().NextSeed(), battleStream.NextSeed())
      << "the draw leaves the battle's random stream as it was";
  // Today is the start of the day, so one day more is the coming midnight whatever hour the test
  // runs at.
  EXPECT_EQ(TankPrefs::GetString("dailyOfferResetTime", ""), Extensions::DateTimeToString(DateTime::Today().AddDays(1)));
  auto offers = PDM::GetActiveDailyOffers();
  EXPECT_FALSE(offers.empty());
  // While the offers last, showing the hub again keeps them.
  std::string stored = TankPrefs::GetString("currentDailyOffers", "");
  // Compares the stored text itself, so a second draw would show up even if it held the same
  // number of offers.
  ASSERT_NO_FATAL_FAILURE(ReopenTheHub());
  EXPECT_EQ(TankPrefs::GetString("currentDailyOffers", ""), stored);
}

// ---- The star flight ------------------------------------------------------------------------

TEST(HubStarTick, TheFillIsTheBarsCountWithTheArrivingStarsOverThePointsNeeded) {
  struct Case {
    int start, value, needed;
    float fill;
  };
  // Start plus arriving stars, divided by the points needed: 3 + 1 over 5 is 0.8. The result is
  // not capped, since 4 + 2 over 5 gives 1.2, and a need of 0 gives 0 instead of a division by
  // zero.
  const Case cases[] = {{0, 1, 5, 0.2f}, {3, 1, 5, 0.8f}, {4, 1, 5, 1}, {4, 2, 5, 1.2f}, {2, 1, 0, 0}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(MainMenu::TickFill(c.start, c.value, c.needed), c.fill) << c.start << "+" << c.value;
}

TEST_F(HubTest, QueuedStarsFlyAdventureFirstThenArenaEachAfterItsOwnWaitAndNoneWhileTheCalendarIsDue) {
  TankPrefs::SetInt("privacyPolicyAgreed", 1);
  TankPrefs::SetString("nextDailyBonusBeginTime", "");  // a bonus is due
  ASSERT_TRUE(MainMenu::CalendarDue());
  // The profile already holds the points when the stars are queued, as after a battle; the flight
  // only lets the bars catch up with it.
  PDM::SetChestProgress(ChestProgressionType::Adventure, 1);
  PDM::SetChestProgress(ChestProgressionType::Pvp, 2);
  MenuController::HideMenu<MainMenu>();
  game.RunFrames(1);
  // Queued after the hide, because hiding the hub drops whatever is in the queue.
  MainMenu::AddStarsFromGameMode(GameMode::Adventure, 1);
  MainMenu::AddStarsFromGameMode(GameMode::Arena, 2);
  game.RunFrames(2);
  ASSERT_TRUE(InMainMenu());
  MainMenu& menu = Menu();
  const int before = menu.starFlights();
  // Three seconds is well past the 1.25 s wait, so it is the due calendar that holds the stars
  // back and not the ordinary delay.
  game.RunSeconds(3);
  EXPECT_EQ(menu.starFlights(), before) << "no star flies while the calendar is due";
  EXPECT_TRUE(menu.HaveStarsToAdd());

  // Moves the next bonus 5 hours ahead, which ends the hold without opening the calendar. The
  // adventure wait counts from here: nothing at 1.2 s, the glow at 1.3 s, the first flight by 1.8
  // s.
  TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().AddHours(5)));
  TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().AddHours(29)));
  ASSERT_FALSE(MainMenu::CalendarDue());
  game.RunSeconds(1.2);
  EXPECT_EQ(menu.starFlights(), before) << "1.25 s after the calendar is done";
  game.RunSeconds(0.1);
  EXPECT_TRUE(ui.IsActive(Hub("Grid/PlayAdventure/Glow"))) << "the adventure button's glow sweeps first";
  EXPECT_FALSE(ui.IsActive(Hub("Grid/Play1v1/Glow")));
  game.RunSeconds(0.5);
  EXPECT_EQ(menu.starFlights(), before + 1);
  // The queue has one slot per game mode. Only the adventure slot is emptied by the first flight;
  // the two arena stars stay for their own.
  EXPECT_EQ(MainMenu::starsToAdd[static_cast<size_t>(GameMode::Adventure)], 0);
  EXPECT_EQ(MainMenu::starsToAdd[static_cast<size_t>(GameMode::Arena)], 2);
  // At about 2.9 s the second flight has still not begun and by 3.7 s it has, so the modes wait
  // one after the other and not side by side.
  game.RunSeconds(1.1);
  EXPECT_EQ(menu.starFlights(), before + 1) << "the arena waits its own 1.25 s";
  game.RunSeconds(0.8);
  // Two arena stars count as one flight: the counter goes up per mode, not per star.
  EXPECT_EQ(menu.starFlights(), before + 2);
  EXPECT_FALSE(menu.HaveStarsToAdd());
  // Every star has arrived: the bars end at the profile's points.
  game.RunSeconds(3);
  EXPECT_FLOAT_EQ(ui.Fill(Hub("Chests/PvpChest/Bar/Fill")),
                  2.0f / Variables::instance().GetChestPointsNeeded(ChestProgressionType::Pvp));
  EXPECT_FLOAT_EQ(ui.Fill(Hub("Chests/AdventureChest/Bar/Fill")),
                  1.0f / Variables::instance().GetChestPointsNeeded(ChestProgressionType::Adventure));
}

TEST_F(HubTest, TheAdventureLogoIsTheLevelJustWonUntilItsStarFliesAndTheSelectedOneOtherwise) {
  TankPrefs::SetInt("privacyPolicyAgreed", 1);
  TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().AddHours(5)));
  TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().AddHours(29)));
  // In level order, so that a selected level's index is also the index of its logo.
  const char* const logos[] = {"MidsummerSiege", "WinterWar", "Desert", "Jungle", "Moon"};
  // Joins the names of all active logos, so two shown at once, or none, fail the comparison just
  // as the wrong one does.
  auto shown = [&] {
    std::string on;
    for (const char* logo : logos)
      if (ui.IsActive(Hub(std::string("Grid/PlayAdventure/Logos/") + logo))) on += logo;
    return on;
  };
  struct Case {
    GameMode queued;  // Count: none
    int selected;
    const char* before;  // right after the hub is shown
  };
  // With adventure stars queued the look is the level before the selected one: selected 2 shows
  // index 1, and selected 0 wraps round to index 4, the last. Without them it is the selected
  // level itself.
  const Case cases[] = {
      {GameMode::Count, 2, "Desert"},
      {GameMode::Arena, 2, "Desert"},  // arena stars leave the adventure look alone
      {GameMode::Adventure, 2, "WinterWar"},  // the level just won, until its star flies
      {GameMode::Adventure, 0, "Moon"},  // the first level after the last: the last one's look
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.queued) << " " << c.selected);
    // Set before the hub is shown again, because the look is chosen from the selected level at
    // that moment.
    PDM::SetSelectedLevel(c.selected, GameMode::Adventure);
    // As after a battle: the hub is hidden (dropping what was queued), the battle queues
    // its stars, the hub is shown again.
    MenuController::HideMenu<MainMenu>();
    if (c.queued != GameMode::Count) MainMenu::AddStarsFromGameMode(c.queued, 1);
    game.RunFrames(2);
    ASSERT_TRUE(InMainMenu());
    EXPECT_EQ(shown(), c.before);
    game.RunSeconds(6);  // the flight and the drop-in of the new look
    EXPECT_EQ(shown(), logos[c.selected]);
    EXPECT_FALSE(MainMenu::HaveStarsToAdd());
    auto elements = Menu().GetAdventureButtonElements(-1);
    // The drop-in animates size and opacity. Both must end at exactly 1, or the button would stay
    // slightly small or see-through after the flight.
    for (const RectOpacityContainer& e : elements) {
      ASSERT_TRUE(e.rect);
      EXPECT_FLOAT_EQ(e.rect->transform().localScale().x, 1);
      if (e.text) { EXPECT_FLOAT_EQ(e.text->color.a, 1) << "the new look has dropped in whole"; }
    }
  }
  // The selected level is saved with the player's data, so it is set back to the first.
  PDM::SetSelectedLevel(0, GameMode::Adventure);
}

TEST_F(HubTest, StarsFlyWhileABonusIsDueWhenThePolicyWasNotAgreedSinceNoCalendarWillOpen) {
  TankPrefs::SetInt("privacyPolicyAgreed", 0);
  TankPrefs::SetString("nextDailyBonusBeginTime", "");
  ASSERT_TRUE(PDM::IsTimeForDailyBonus());
  // The precondition of the case: the bonus is due, yet the calendar is not, since that also asks
  // for the agreed policy. Holding the stars on the bonus alone would keep them queued for good.
  ASSERT_FALSE(MainMenu::CalendarDue());
  MenuController::HideMenu<MainMenu>();
  MainMenu::AddStarsFromGameMode(GameMode::Arena, 1);
  game.RunFrames(2);
  ASSERT_TRUE(InMainMenu());
  const int before = Menu().starFlights();
  // Long enough for the 1.25 s wait and the glow that comes before the flight.
  game.RunSeconds(2.0);
  EXPECT_EQ(Menu().starFlights(), before + 1);
  EXPECT_FALSE(IsShown<RewardCalendarPopup>());
}

TEST_F(HubTest, ARefreshBeforeTheFlightCountsTheBarWithoutTheStarsStillToFlySoItEndsAtTheProfilesPoints) {
  TankPrefs::SetInt("privacyPolicyAgreed", 1);
  TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().AddHours(5)));
  TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().AddHours(29)));
  const int needed = Variables::instance().GetChestPointsNeeded(ChestProgressionType::Pvp);
  // The test ends with three points in the chest; a need of at least 4 keeps the bar short of
  // full.
  ASSERT_GE(needed, 4);
  MenuController::HideMenu<MainMenu>();
  PDM::SetChestProgress(ChestProgressionType::Pvp, 3);  // the battle added its two stars
  // Two modes with one star each, both feeding the same Pvp chest, so the bar has to leave out the
  // queued stars of both.
  MainMenu::AddStarsFromGameMode(GameMode::Arena, 1);
  MainMenu::AddStarsFromGameMode(GameMode::Arena2v2, 1);
  game.RunFrames(2);
  ASSERT_TRUE(InMainMenu());
  Menu().UpdatePlayMenu(true);  // as the way back from a battle refreshes the hub
  const std::string count = Hub("Chests/PvpChest/Bar/Count");
  // The profile's 3 points less the 2 stars still to fly.
  EXPECT_EQ(ui.Text(count), "1/" + std::to_string(needed));
  game.RunSeconds(8);
  EXPECT_FALSE(MainMenu::HaveStarsToAdd());
  // The two flights add 1 each to the 1 shown before. Had the refresh already counted the queued
  // stars, the bar would end at 5.
  EXPECT_EQ(ui.Text(count), "3/" + std::to_string(needed)) << "not one star more than the profile holds";
  EXPECT_FLOAT_EQ(ui.Fill(Hub("Chests/PvpChest/Bar/Fill")), 3.0f / needed);
}

TEST_F(HubTest, StarsStillQueuedWhenTheHubIsHiddenAreDropped) {
  TankPrefs::SetInt("privacyPolicyAgreed", 1);
  // With the policy agreed, a due bonus keeps the star from flying, so the empty queue below can
  // only come from the hide.
  TankPrefs::SetString("nextDailyBonusBeginTime", "");
  MainMenu::AddStarsFromGameMode(GameMode::Arena2v2, 1);
  MenuController::HideMenu<MainMenu>();
  game.RunFrames(1);
  EXPECT_FALSE(MainMenu::HaveStarsToAdd());
  // Gives the controller time to bring the hub back before the fixture is torn down.
  game.RunFrames(2);
}

// ---- The event countdown ----------------------------------------------------------------------

class HubEventTimerTest : public HubTest {
 protected:
  // The event times and the sync flag are static. They go back to the state of no known event
  // before the base class resets the rest.
  void TearDown() override {
    BackendManager::serverTimeSynced = false;
    BackendManager::eventStartTime = BackendManager::eventEndTime = DateTime::MinValue();
    HubTest::TearDown();
  }
  // Sets the server's time outright. The tests jump between moments with it and then run the game
  // for a second so that the countdown can tick.
  void SetClock(DateTime now) { BackendManager::serverSimulatedTime = now; }
  // Trimmed because the label's text may carry spaces around the value, which the comparisons
  // should not depend on.
  std::string TimerText() { return Trimmed(ui.Text(Hub("Event/Timer/Value"))); }
};

TEST_F(HubEventTimerTest, AnEventThatStartsWhileTheHubIsOpenShows0sOnceThenUnlocksAndLocksAgainAtItsEnd) {
  DateTime now = DateTime::UtcNow();
  // The unlock animation is for an event not seen yet; a stored mark would open the panel at once,
  // as the next test shows.
  TankPrefs::SetInt("eventSeen", 0);
  BackendManager::eventStartTime = now.AddSeconds(2);
  BackendManager::eventEndTime = now.AddSeconds(30);
  SetClock(now);
  // The times and the clock are in place before the sync flag is raised and the hub is reopened,
  // so the countdown starts from a complete state.
  BackendManager::serverTimeSynced = true;
  ASSERT_NO_FATAL_FAILURE(ReopenTheHub());
  MainMenu& menu = Menu();
  game.RunFrames(2);
  EXPECT_EQ(TimerText(), "2s");
  EXPECT_TRUE(ui.IsActive(Hub("Event/Inactive")));
  EXPECT_FALSE(ui.IsActive(Hub("Event/Active")));
  // The later checks are relative to this count, which separates the one expected unlock from a
  // second one at a later tick.
  const int unlocks = menu.unlockAnimations();

  // Exactly the start time, so nothing remains: the label shows 0s for this tick before it turns
  // to the end of the event.
  SetClock(now.AddSeconds(2));
  game.RunSeconds(1.0);
  EXPECT_EQ(TimerText(), "0s");
  EXPECT_EQ(menu.unlockAnimations(), unlocks + 1) << "the unlock plays";
  // Playing the unlock also marks the event as seen, which is what keeps it from playing again
  // when the hub is next shown.
  EXPECT_TRUE(PDM::GetCurrentEventSeen());
  game.RunSeconds(1.5);  // wiggle, bolt, drop
  EXPECT_TRUE(ui.IsActive(Hub("Event/Active")));
  EXPECT_FALSE(ui.IsActive(Hub("Event/Inactive")));
  SetClock(now.AddSeconds(4));
  game.RunSeconds(1.0);
  // The end lies at 30 s and the clock stands at 4 s, which leaves 26.
  EXPECT_EQ(TimerText(), "26s") << "then the end's countdown";
  EXPECT_EQ(menu.unlockAnimations(), unlocks + 1) << "once";

  // The end itself already counts as over: with no time left the timer hides, the panel locks and
  // the countdown stops.
  SetClock(now.AddSeconds(30));
  game.RunSeconds(1.0);
  EXPECT_FALSE(ui.IsActive(Hub("Event/Timer")));
  EXPECT_TRUE(ui.IsActive(Hub("Event/Inactive")));
  EXPECT_FALSE(ui.IsActive(Hub("Event/Active")));
  EXPECT_FLOAT_EQ(menu.eventLockContainer->transform().localScale().x, 1) << "the lock is back";
  EXPECT_FALSE(menu.eventTimerRunning());
}

TEST_F(HubEventTimerTest, AnEventSeenThisWeekShowsItsOpenPanelAtOnce) {
  DateTime now = DateTime::UtcNow();
  // Began a minute ago with 600 s still to go, which the label shows as 10m.
  BackendManager::eventStartTime = now.AddSeconds(-60);
  BackendManager::eventEndTime = now.AddSeconds(600);
  PDM::SetCurrentEventSeen();
  SetClock(now);
  BackendManager::serverTimeSynced = true;
  ASSERT_NO_FATAL_FAILURE(ReopenTheHub());
  const int unlocks = Menu().unlockAnimations();
  game.RunFrames(2);
  EXPECT_TRUE(ui.IsActive(Hub("Event/Active")));
  EXPECT_FALSE(ui.IsActive(Hub("Event/Inactive")));
  // The count is taken after the hub has been shown again, so this covers the ticks that follow
  // the opening.
  EXPECT_EQ(Menu().unlockAnimations(), unlocks) << "no animation";
  EXPECT_EQ(TimerText(), "10m");
}

TEST_F(HubEventTimerTest, WithNoEventKnownTheCountdownEndsWithThePanelLockedAndTheTimerHidden) {
  // The time counts as synced, so the countdown has its clock and ends for want of an event, not
  // because it is still waiting for the server.
  BackendManager::serverTimeSynced = true;
  SetClock(DateTime::UtcNow());
  ASSERT_NO_FATAL_FAILURE(ReopenTheHub());
  game.RunFrames(2);
  EXPECT_FALSE(ui.IsActive(Hub("Event/Timer")));
  EXPECT_TRUE(ui.IsActive(Hub("Event/Inactive")));
  EXPECT_FALSE(Menu().eventTimerRunning());
}

}  // namespace
