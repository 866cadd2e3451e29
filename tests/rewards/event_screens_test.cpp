// The event screen, its reward track, the info popup, the end-of-run claim, the
// leaderboard and the mailbox against a fake game server whose replies each test sets:
// what each screen shows for a run, a reply or a layout, and the money roads (credited
// and saved only for what the server confirmed).
#include <cmath>

#include "core/catalogue/variables.h"
#include "core/helpers/extensions.h"
#include "core/helpers/helper_hooks.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "engine/i18n/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/localize.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particles.h"
#include "menus/garage/garage_menu.h"
#include "menus/popups/connection_error_popup.h"
#include "menus/widgets/toggle_button.h"
#include "rewards/events/event_info_popup.h"
#include "rewards/events/event_menu.h"
#include "rewards/events/unclaimed_rewards_popup.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "rewards/mailbox/mailbox_popup.h"
#include "services/backend/backend_manager.h"
#include "services/messages/wire_json.h"
#include "services/device/share_sheet.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "tests/core/chest_test_support.h"
#include "tests/core/menu_test_support.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/logged_errors.h"
#include "tests/support/screen_views.h"
#include "tests/support/ui_driver.h"

using namespace menu_test;
using testing_support::FakeReply;
using PDM = PlayerDataManager;

namespace {

constexpr const char* kEvent = "Menu/MenuCanvas/Container/EventMenu/";

// The two enums are stored as plain ints in the record, hence the casts. `wins` is the slot the
// reward belongs to on the track, so two rewards of one row with the same number would compete for
// one slot.
EventProgressReward Reward(const std::string& id, RewardType type, Rarity rarity, int amount, int wins) {
  EventProgressReward r;
  r.id = id;
  r.type = static_cast<int>(type);
  r.rarity = static_cast<int>(rarity);
  r.amount = amount;
  r.winsRequired = wins;
  return r;
}

// Slots at 3, 7 and 15 wins: coins, two common chests and an epic chest in the normal
// row; gems, a rare chest and gems in the VIP row.
ChallengeEvent Event(int versusMode = 1) {
  ChallengeEvent e;
  e.eventName = {{"en", "Test Cup"}, {"de", "Testpokal"}};
  e.versusMode = versusMode;
  // Both rows use the same three win counts because the track pairs them by slot: p7 stands beside
  // v7. A normal reward without a VIP entry at its count is still shown, but with a warning, which
  // a test below provokes with p9.
  e.progressRewards = {Reward("p3", RewardType::Coin, Rarity::Common, 100, 3),
                       Reward("p7", RewardType::Chest, Rarity::Common, 2, 7),
                       Reward("p15", RewardType::Chest, Rarity::Epic, 1, 15)};
  e.vipProgressRewards = {Reward("v3", RewardType::Gem, Rarity::Common, 20, 3),
                          Reward("v7", RewardType::Chest, Rarity::Rare, 1, 7),
                          Reward("v15", RewardType::Gem, Rarity::Epic, 50, 15)};
  return e;
}

// The mail and its reward share one id, so a claim can be matched by either. `data` has a meaning
// that depends on the kind of mail: a place such as "3" for a placement reward, a win count for a
// progress reward, or the text itself for a gift or a compensation.
Mail MailOf(MailboxType type, const std::string& id, RewardType reward, int amount, const std::string& data = "",
            Rarity rarity = Rarity::Common) {
  Mail m;
  m.mailId = id;
  m.mailType = static_cast<int>(type);
  m.reward.id = id;
  m.reward.type = static_cast<int>(reward);
  m.reward.rarity = static_cast<int>(rarity);
  m.reward.amount = amount;
  m.reward.data = data;
  return m;
}

// Goes through the wire text and parses it again, so a fake reply carries the same field names and
// number formats as the records the backend code reads. Building the JSON by hand would let the
// two drift apart.
nlohmann::json JsonOf(const auto& record) { return nlohmann::json::parse(wire::ToJson(record)); }

// Shared fixture for the screens. The server handlers capture `this` and read `event`, `run` and
// `served` when a request arrives, not when they are registered. A test therefore sets those
// members before the screen asks, and can change them midway to make the next reply differ.
class EventScreensTest : public MenuTest {
 protected:
  // The backend and the event run keep their state in statics that outlive a test, so both are
  // reset before anything is opened. The handlers are registered before the server is attached and
  // before the backend component exists, so no request can come before its reply is defined.
  void SetUp() override {
    MenuTest::SetUp();
    BackendManager::ResetStatics();
    EventRun::ResetRun();
    server.On("fetchEventData", [this](const nlohmann::json&) {
      return FakeReply::Json({{"error", 0}, {"eventData", JsonOf(event)}});
    });
    // Copies the counts from `run` into a new response and sets its error to Ok, so a test needs
    // to fill in only the counts it cares about. Counts left alone keep the defaults of the
    // record.
    server.On("fetchActiveRun", [this](const nlohmann::json&) {
      FetchActiveRunResponse r;
      r.error = BackendError::Ok;
      r.winCount = run.winCount;
      r.lossCount = run.lossCount;
      r.winStreak = run.winStreak;
      r.rewardsClaimed = run.rewardsClaimed;
      r.vipRewardsClaimed = run.vipRewardsClaimed;
      return FakeReply::Json(JsonOf(r));
    });
    server.On("fetchMailbox", [this](const nlohmann::json&) {
      nlohmann::json mails = nlohmann::json::array();
      for (const Mail& m : served) mails.push_back(JsonOf(m));
      return FakeReply::Json({{"error", 0}, {"mailbox", mails}});
    });
    // The default answer for an opponent is an error. The tests that use it look at the request
    // and at which menu comes up, not at an opponent.
    server.On("fetchEventOpponent", [](const nlohmann::json&) { return FakeReply::Json({{"error", 5}}); });
    server.Attach();
    BackendManager::instance = engine::GameObject::Create("Backend")->AddComponent<BackendManager>();
    // Kept because the layout test replaces this hook with a fixed size; TearDown puts it back for
    // the tests that follow.
    size0 = HelperHooks::Get().screenSize;
  }
  void TearDown() override {
    HelperHooks::Get().screenSize = size0;
    Globals::SetServerHost("");
    BackendManager::instance.Reset();
    BackendManager::ResetStatics();
    EventRun::ResetRun();
    MenuTest::TearDown();
  }
  // Advances the game and the fake server together until the condition holds. The result says
  // whether it came true, so a caller has to wrap it in an ASSERT or EXPECT; otherwise a condition
  // that was never met goes unnoticed.
  bool PumpUntil(const std::function<bool()>& done) { return testing_support::Pump(game, server, done); }
  // The event screen up, its run fetched and its track filled.
  EventMenu& Open() {
    // Waits for two independent things: the track needs the event's definition, the counters need
    // the run. EXPECT is used because ASSERT returns without a value and cannot stand in a
    // function that returns a reference.
    EventMenu* menu = MenuController::ShowMenu<EventMenu>();
    EXPECT_TRUE(PumpUntil([menu] { return menu->rewardsSet && !menu->IsLoadingRun(); }));
    return *menu;
  }
  // Wins count from 1 and the elements from 0, so 7 wins is element 6. `at` throws for a count off
  // the track: 0 wins becomes a huge index after the cast, not element 0.
  EventRewardContainer& Slot(EventMenu& menu, int wins) { return *menu.rewardElements.at(static_cast<size_t>(wins - 1)); }
  // Asks for visibility through the whole parent chain, and an empty handle counts as not shown.
  // Where a test needs an object's own switch, whatever its parents do, it calls activeSelf
  // instead.
  static bool Active(const engine::Handle<engine::GameObject>& g) { return g && g->activeInHierarchy(); }
  // The same question for a component, answered by its game object. A handle to a GameObject still
  // picks the plain overload above, since a non-template function wins over an equally good
  // template.
  template <class T>
  static bool Active(const engine::Handle<T>& c) {
    return c && c->gameObject().activeInHierarchy();
  }

  testing_support::FakeGameServer server;
  testing_support::UiDriver ui{game};
  ChallengeEvent event = Event();
  // What the server says about the run. It is separate from the statics in EventRun, which hold
  // what the game believes; several tests set the two apart on purpose, to imitate a battle whose
  // reply is still on its way.
  FetchActiveRunResponse run;
  std::vector<Mail> served;
  std::function<ScreenSize()> size0;
};

// ---- Event screen ----------------------------------------------------------------------------

TEST_F(EventScreensTest, TheRunOverCheckFetchesTheWholeMailboxOnlyAtThreeLossesOrExactlyFifteenWins) {
  // `offerSeen` is the flag that the end-of-run offer was already shown; with it set, even a
  // finished run does not fetch the whole mailbox again.
  struct Case {
    int wins, losses;
    bool offerSeen, fetchesAll;
  };
  // 15 wins count as over with no loss at all, while 16 do not, so the check is an equality and
  // not "at least 15". 4 wins and 3 losses are over by the losses. 14 and 2 reach neither limit.
  const Case cases[] = {{15, 0, false, true}, {16, 0, false, false}, {4, 3, false, true},
                        {15, 0, true, false}, {14, 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wins << " wins, " << c.losses << " losses, seen " << c.offerSeen);
    // The run as the battle's last reply left it.
    run.winCount = c.wins;
    run.lossCount = c.losses;
    // Both the run and its fetched flag are set, as they stand when the player returns from a
    // battle. `run` carries the same counts, so a fetch from the server would not contradict them.
    BackendManager::activeRun = std::make_shared<FetchActiveRunResponse>(run);
    BackendManager::activeRunFetched = true;
    // Follows the losses alone: the cases with 15 or 16 wins are still marked active, which proves
    // that the win limit is checked apart from this flag.
    BackendManager::IsEventRunActive = c.losses < 3;
    PDM::SetEventEndRewardOfferSeen(c.offerSeen);
    // Lets requests left from the case before finish first; otherwise a late mailbox request would
    // be counted in this case's difference.
    ASSERT_TRUE(testing_support::PumpReplies(game, server));
    int before = server.Count("fetchMailbox");
    Open();
    // Open returns once the track and the run are ready, which can be before the mailbox request
    // has gone out. Without this wait the cases that expect no fetch could pass too early.
    ASSERT_TRUE(testing_support::PumpReplies(game, server));
    EXPECT_EQ(server.Count("fetchMailbox") - before, c.fetchesAll ? 1 : 0);
    if (c.fetchesAll) { EXPECT_EQ(server.LastBody("fetchMailbox")["all"], true); }
    MenuController::HideMenu<EventMenu>();
  }
}

// The first visit shows two losses and settles. The statics are then changed as a battle would
// leave them and the screen is shown again, so the second visit starts from known counters and has
// one new loss to animate.
TEST_F(EventScreensTest, AThirdLossGrowsTheCountersOneAfterAnotherAndNewRunReplacesPlay) {
  run.winCount = 2;
  run.lossCount = 2;
  Open();
  MenuController::HideMenu<EventMenu>();
  // The battle counts the loss and asks for the animation; its reply is not back yet.
  EventRun::CurrentLosses = 3;
  EventRun::AnimateDefeat = true;
  BackendManager::IsEventRunActive = false;
  EventMenu* menu = MenuController::ShowMenu<EventMenu>();
  auto scale = [menu](int i) { return menu->defeatCounters.at(static_cast<size_t>(i))->transform().localScale().x; };
  // Stops just short of the 1 s delay, so the first counter must still have its resting size. A
  // shorter delay would show here as a scale above 1.
  game.RunSeconds(0.9);
  EXPECT_FLOAT_EQ(scale(0), 1) << "the animation waits 1 s";
  double peak0 = 0, peak1At = -1, t = 0;
  std::vector<float> seen2;
  // Steps one frame at a time because the peaks are short and a longer step could jump over them.
  // The limit of 5 simulated seconds ends the loop if the animation never does.
  while (menu->IsLoadingRun() && t < 5) {
    game.RunFrames(1);
    t += game.frameStep();
    // Keeps the largest scale the first counter has had; the check after the loop wants it above
    // 1.45, a little more than the 1.4 used below as the mark of "grown".
    peak0 = std::max<double>(peak0, scale(0));
    // Records the moment the second counter first passes 1.4; -1 stands for "not yet". From then
    // on the first counter must hold at least 1.39, which shows that they grow in turn and stay
    // grown.
    if (peak1At < 0 && scale(1) > 1.4f) peak1At = t;
    if (peak1At >= 0) { EXPECT_GE(scale(0), 1.4f - 0.01f) << "the first stays grown until every counter has grown"; }
    // Leaves once the third counter has grown too, because from there on the counters may shrink
    // back and the check on the first one would no longer apply.
    if (peak1At >= 0 && scale(2) > 1.4f) break;
  }
  EXPECT_GT(peak0, 1.45);
  EXPECT_GT(peak1At, 0);
  ASSERT_TRUE(PumpUntil([menu] { return !menu->IsLoadingRun(); }));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(scale(i), 1) << "counter " << i << " ends at exactly 1";
    EXPECT_EQ(menu->defeatCounters[static_cast<size_t>(i)]->sprite(), menu->defeatedSprite);
  }
  EXPECT_TRUE(Active(menu->buyButton));
  EXPECT_FALSE(Active(menu->playButton));
  EXPECT_FALSE(EventRun::AnimateDefeat);
}

TEST_F(EventScreensTest, ANewRunIsPaidOnlyWhenTheServerStartsIt) {
  struct Case {
    int error;
    bool started;
  };
  // The refusal comes first and the agreement second, on the same screen. The second pass
  // therefore also shows that a refused attempt leaves a button that can be pressed again.
  for (const Case& c : {Case{1, false}, Case{0, true}}) {
    SCOPED_TRACE(c.error);
    run.winCount = 5;
    run.lossCount = 3;
    // Makes the visit ask for the run again, so the counts set above, 5 wins and 3 losses, are
    // what the screen shows. Three losses end the run, and that is what brings up the buy button.
    BackendManager::activeRunFetched = false;
    EventMenu& menu = Open();
    ASSERT_TRUE(Active(menu.buyButton));
    TransactionCost price = Variables::instance().eventRerunCost;
    // Ten more than the price, so the purchase cannot fail for lack of money. The balance is read
    // afterwards and not assumed, since the player may already own some of the currency and the
    // second pass adds to what the first one left.
    PDM::AddCurrency(price.currency, price.amount + 10);
    TankPrefs::Save();
    int balance = PDM::GetCurrency(price.currency);
    // Holding the reply opens a gap between the press and the answer. In it the test can see that
    // the button is hidden and that the balance has not moved yet.
    server.Hold("startEventRun", true);
    // Captures the case by value: the handler stays registered with the server after this pass of
    // the loop, when a reference into the list could be dead.
    server.On("startEventRun", [c](const nlohmann::json&) { return FakeReply::Json({{"error", c.error}}); });
    menu.buyButton->Press();
    game.RunFrames(2);
    EXPECT_FALSE(Active(menu.buyButton)) << "the button hides while the server is asked";
    EXPECT_EQ(PDM::GetCurrency(price.currency), balance) << "nothing is spent before the server agrees";
    // Changed while the reply is still held, so a run fetched after the server agrees already
    // reads 0 wins and 0 losses, as a real server would report it.
    if (c.started) run.lossCount = run.winCount = 0;
    server.Release("startEventRun", 1);
    // A request is counted when it arrives, even if its reply is held, so the count alone does not
    // show that the answer was handled. The loading container going away does.
    ASSERT_TRUE(PumpUntil([&] { return server.Count("startEventRun") >= 1 && !menu.loadingContainer->activeSelf(); }));
    ASSERT_TRUE(testing_support::PumpReplies(game, server));
    server.Hold("startEventRun", false);
    if (!c.started) {
      EXPECT_EQ(PDM::GetCurrency(price.currency), balance);
      EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<ConnectionErrorPopup>());
      EXPECT_TRUE(menu.buyButton->gameObject().activeSelf()) << "the button comes back";
      EXPECT_EQ(EventRun::CurrentWins, 5) << "the run is unchanged";
      EXPECT_EQ(EventRun::CurrentLosses, 3);
      // Closes the error popup so that it does not lie over the event screen in the second pass.
      MenuController::HideMenu<ConnectionErrorPopup>();
    } else {
      EXPECT_EQ(PDM::GetCurrency(price.currency), balance - price.amount);
      EXPECT_EQ(EventRun::CurrentWins + EventRun::CurrentLosses, 0);
      EXPECT_TRUE(Active(menu.playButton));
      EXPECT_FALSE(PDM::GetEventEndRewardOfferSeen());
    }
    MenuController::HideMenu<EventMenu>();
  }
}

TEST_F(EventScreensTest, PlayStartsAnEventMatchOnALevelFromZeroToThreeAndAsksForTheOpponent) {
  run.winCount = 4;
  run.lossCount = 1;
  EventMenu& menu = Open();
  ASSERT_TRUE(Active(menu.playButton));
  // Calls the method directly; the road from the visible button to the garage is covered by the
  // event run test. The mode is set at once, while the opponent is asked for through the server
  // and needs the pump below.
  menu.Play();
  EXPECT_EQ(PDM::SelectedGameMode, GameMode::Event);
  ASSERT_TRUE(testing_support::PumpReplies(game, server));
  ASSERT_EQ(server.Count("fetchEventOpponent"), 1);
  // The request carries the counts of the run in progress, here 4 and 1, taken from what the
  // server reported when the screen was opened.
  EXPECT_EQ(server.LastBody("fetchEventOpponent")["winCount"], 4);
  EXPECT_EQ(server.LastBody("fetchEventOpponent")["lossCount"], 1);
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<GarageMenu>());
  // The level, before the garage draws its own, is one of the four event arenas.
  std::set<int> levels;
  // The level is drawn at random, so one call proves little. Forty draws go into a sorted set
  // whose smallest and largest members are checked against 0 and 3; the test does not demand that
  // each of the four levels turns up.
  for (int i = 0; i < 40; ++i) {
    MenuController::HideMenu<GarageMenu>();
    menu.Play();
    levels.insert(PDM::SelectedArenaLevel);
  }
  EXPECT_GE(*levels.begin(), 0);
  EXPECT_LE(*levels.rbegin(), 3);
}

TEST_F(EventScreensTest, TheLayoutFollowsTheAspectRatio) {
  struct Case {
    int width, height;
    float h, barX, shineX, padding;
  };
  // The ratios are 4:3, 2:1 and 16:9. The height grows as the screen gets narrower: 417.5, 422.5,
  // then 433. The bar is inset by 40 only at 4:3, where the shine and the padding change as well.
  const Case cases[] = {{960, 720, 433, 40, -392, 22}, {1440, 720, 417.5f, 0, -443, 26}, {1280, 720, 422.5f, 0, -443, 26}};
  EventMenu& menu = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // The hook is called after this line has run, so it holds its own copy of the case. The new
    // size takes effect when AdjustToAspectRatio reads it on the next line.
    HelperHooks::Get().screenSize = [c] { return ScreenSize{c.width, c.height}; };
    menu.AdjustToAspectRatio();
    // Three edges must meet at the same height: the bottom of the upper background, the top of the
    // lower one and the reward row between them. If one moved alone, a gap or an overlap would
    // show at that ratio.
    EXPECT_NEAR(menu.bgTop->offsetMin().y, -c.h, 0.6f);
    EXPECT_NEAR(menu.bgBottom->offsetMax().y, -c.h, 0.6f);
    EXPECT_NEAR(menu.rewardsContainer->anchoredPosition().y, -c.h, 0.6f);
    EXPECT_FLOAT_EQ(menu.progressBarRect->offsetMin().x, c.barX);
    // The right edge is measured from the right anchor, so an inset is negative there: 40 on the
    // left goes with -40 on the right and keeps the bar centred.
    EXPECT_FLOAT_EQ(menu.progressBarRect->offsetMax().x, -c.barX);
    // The streak is found as the first child of the mask, so the order of the children in the
    // layout matters to this test.
    auto* streak = menu.shineMaskTop->transform().GetChild(0)->gameObject().GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(streak->anchoredPosition().x, c.shineX);
    EXPECT_FLOAT_EQ(menu.notchLayoutGroup->padding.left, c.padding);
    EXPECT_FLOAT_EQ(menu.notchLayoutGroup->padding.right, c.padding);
  }
}

// ---- Reward track ------------------------------------------------------------------------------

TEST_F(EventScreensTest, TheTrackShowsTheEventsSlotsWithTheirReachedAndGrantedMarks) {
  // The three counts differ on purpose. 7 wins reach the slots 3 and 7, but only the normal reward
  // at 3 has been granted and nothing in the VIP row, so a mark driven by the wrong count would
  // show at slot 7 or in the VIP row.
  run.winCount = 7;
  run.rewardsClaimed = 3;
  run.vipRewardsClaimed = 0;
  EventMenu& menu = Open();
  EXPECT_EQ(menu.eventNameText->text(), "Test Cup");
  for (int w = 1; w <= 15; ++w) {
    SCOPED_TRACE(w);
    EventRewardContainer& slot = Slot(menu, w);
    bool shown = w == 3 || w == 7 || w == 15;
    EXPECT_EQ(Active(slot.contentContainer), shown);
    if (!shown) continue;
    EXPECT_EQ(slot.winCountText->text(), std::to_string(w));
    EXPECT_EQ(Active(slot.primeBanner), w == 15);
    EXPECT_EQ(Active(slot.normalRewards->bgPrime), w == 15);
    EXPECT_EQ(Active(slot.normalRewards->bgDefault), w != 15);
    EXPECT_FALSE(slot.vipRewards->bgPrime) << "the VIP row has no prime background";
    // This mark follows the wins, the two below follow what was granted in each row. Slot 7 is the
    // telling one: it is reached, yet neither of its rewards carries the granted marker.
    EXPECT_EQ(Active(slot.claimedContainer), w <= 7) << "reached";
    EXPECT_EQ(Active(slot.normalRewards->claimedMarker), w <= 3) << "granted in the normal row";
    EXPECT_FALSE(Active(slot.vipRewards->claimedMarker)) << "nothing granted in the VIP row";
    EXPECT_FALSE(Active(slot.vipRewards->lockedContainer)) << "the VIP row is never locked";
  }
  // Amounts: coins always, chests as "X<n>" above one.
  struct Amount {
    int wins;
    bool vip;
    bool shown;
    const char* text;
  };
  // Two common chests read "X2", the single epic and rare chests show no text, and coins and gems
  // show the bare number. Between them the five entries cover both rows and both sides of the
  // rule.
  for (const Amount& a : {Amount{3, false, true, "100"}, Amount{7, false, true, "X2"}, Amount{15, false, false, ""},
                          Amount{7, true, false, ""}, Amount{15, true, true, "50"}}) {
    SCOPED_TRACE(testing::Message() << a.wins << (a.vip ? " VIP" : ""));
    EventRewardElement& e = a.vip ? *Slot(menu, a.wins).vipRewards : *Slot(menu, a.wins).normalRewards;
    EXPECT_EQ(Active(e.textComponent), a.shown);
    if (a.shown) { EXPECT_EQ(e.textComponent->text(), a.text); }
  }
  // One picture per reward: the epic chest of slot 15.
  const EventRewardElement::RewardImage* epic = Slot(menu, 15).normalRewards->GetRewardImage(RewardType::Chest, Rarity::Epic);
  ASSERT_NE(epic, nullptr);
  EXPECT_TRUE(Active(epic->image));
  EXPECT_FALSE(Active(Slot(menu, 15).normalRewards->GetRewardImage(RewardType::Chest, Rarity::Common)->image));
  // An element has pictures only for certain pairs of type and rarity; a pair it lacks gives null,
  // so a caller must check the pointer before using the image.
  EXPECT_EQ(Slot(menu, 15).normalRewards->GetRewardImage(RewardType::TankCard, Rarity::Epic), nullptr);
}

TEST_F(EventScreensTest, RewardsOutsideTheTrackOrWithoutAVipPartnerAreSkippedWithAWarning) {
  // Added before Open, since the handler turns `event` into a reply when the request comes. 0 and
  // 16 lie just outside the track of 1 to 15, one on each side.
  event.progressRewards.push_back(Reward("p0", RewardType::Coin, Rarity::Common, 5, 0));
  event.progressRewards.push_back(Reward("p16", RewardType::Coin, Rarity::Common, 5, 16));
  event.progressRewards.push_back(Reward("p9", RewardType::Coin, Rarity::Common, 9, 9));  // no VIP entry beside it
  EventMenu& menu = Open();
  int shown = 0;
  for (auto& slot : menu.rewardElements) shown += Active(slot->contentContainer) ? 1 : 0;
  // The three slots of the usual event plus the one at 9. The rewards at 0 and 16 must not spill
  // into a neighbouring slot, which would change this count or what a slot shows.
  EXPECT_EQ(shown, 4);
  EXPECT_TRUE(Active(Slot(menu, 9).normalRewards));
  EXPECT_FALSE(Slot(menu, 9).vipRewards->gameObject().activeSelf()) << "no VIP reward is shown for it";
  EXPECT_TRUE(game.log().Contains(engine::LogLevel::Warning, "p0 needs 0 wins, outside the track"));
  EXPECT_TRUE(game.log().Contains(engine::LogLevel::Warning, "p16 needs 16 wins, outside the track"));
  EXPECT_TRUE(game.log().Contains(engine::LogLevel::Warning, "p9 has no VIP reward beside it"));
}

TEST_F(EventScreensTest, AWinOnAnUngrantedSlotShinesItForOneAndAHalfSecondsAndLeavesItAsBefore) {
  struct Case {
    int highest, vipHighest;
    bool shines;
  };
  // One row still without its reward is enough for the shine: at 7 and 2 the VIP row lacks the
  // reward for 7 wins. Only when both rows stand at 7 is there nothing left to announce.
  for (const Case& c : {Case{2, 2, true}, Case{7, 2, true}, Case{7, 7, false}}) {
    SCOPED_TRACE(testing::Message() << c.highest << "/" << c.vipHighest);
    // The first visit settles the screen at 6 wins. The seventh is then set in the statics with
    // the request to animate, so the second visit has one step to show and slot 7 is where it
    // lands.
    run.winCount = 6;
    Open();
    MenuController::HideMenu<EventMenu>();
    EventRun::CurrentWins = 7;
    EventRun::HighestWins = c.highest;
    EventRun::VipHighestWins = c.vipHighest;
    EventRun::AnimateWin = true;
    EventMenu* menu = MenuController::ShowMenu<EventMenu>();
    EventRewardContainer& slot = Slot(*menu, 7);
    ASSERT_TRUE(PumpUntil([menu] { return !menu->IsLoadingRun(); }));
    EXPECT_EQ(slot.IsShining(), c.shines);
    if (c.shines) {
      // The first wait falls in the middle of the shine, where the mark must be visibly larger.
      // Together with the second it makes 1.6 s, just past the 1.5 s the shine lasts.
      game.RunSeconds(0.7);
      EXPECT_GT(slot.claimedContainer->transform().localScale().x, 1.05f);
      game.RunSeconds(0.9);
      EXPECT_FALSE(slot.IsShining());
    }
    // Checked for the case without a shine too: whichever way the visit went, the mark must be
    // back at its normal size, or repeated wins would leave it larger each time.
    EXPECT_FLOAT_EQ(slot.claimedContainer->transform().localScale().x, 1);
    EXPECT_FALSE(slot.shineContainer->activeSelf());
    EXPECT_FLOAT_EQ(menu->progressBar->fillAmount(), 7.0f / 15);
    MenuController::HideMenu<EventMenu>();
  }
}

TEST_F(EventScreensTest, AWinThrowsSparksFromWhereItLandedThatEndWithTheirLife) {
  struct Case {
    int wins;
    bool animate;
    bool atExtraWins;  // else at the shine of the slot of the win
  };
  // 7 lands on a slot of the track. 16 and 17 lie beyond its 15 slots, so the burst belongs at the
  // counter for extra wins. The last case repeats 7 wins without the request to animate and must
  // throw nothing.
  for (const Case& c : {Case{7, true, false}, Case{16, true, true}, Case{17, true, true}, Case{7, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.wins << (c.animate ? " animated" : ""));
    run.winCount = c.wins;
    Open();
    MenuController::HideMenu<EventMenu>();
    EventRun::CurrentWins = c.wins;
    EventRun::AnimateWin = c.animate;
    EventMenu* menu = MenuController::ShowMenu<EventMenu>();
    engine::UiParticles& sparks = *menu->progressMoveParticleSystem;
    // Either outcome ends the wait: sparks in the animated cases, a finished load in the one
    // without. Waiting for sparks alone would run out in the last case.
    ASSERT_TRUE(PumpUntil([&] { return sparks.isAlive() || !menu->IsLoadingRun(); }));
    EXPECT_EQ(sparks.isAlive(), c.animate);
    if (c.animate) {
      // Only the chosen side of the condition is evaluated, so Slot is not asked for win 16 or 17,
      // which have no place on the track.
      engine::Transform& at = c.atExtraWins ? menu->extraWinsContainer->transform()
                                            : Slot(*menu, c.wins).shineContainer->transform();
      EXPECT_NEAR(sparks.transform().position().x, at.position().x, 0.5f);
      EXPECT_NEAR(sparks.transform().position().y, at.position().y, 0.5f);
      game.RunSeconds(1);
      EXPECT_FALSE(sparks.isAlive()) << "the burst ends after its life";
    }
    MenuController::HideMenu<EventMenu>();
  }
}

TEST_F(EventScreensTest, SparksStillFlyingWhenTheScreenIsLeftAreNotThereOnTheNextVisit) {
  run.winCount = 7;
  Open();
  MenuController::HideMenu<EventMenu>();
  EventRun::CurrentWins = 7;
  EventRun::AnimateWin = true;
  EventMenu* menu = MenuController::ShowMenu<EventMenu>();
  engine::UiParticles& sparks = *menu->progressMoveParticleSystem;
  ASSERT_TRUE(PumpUntil([&] { return sparks.isAlive(); }));
  // Leaves in the middle of the burst. The sparks must be gone at that moment, not merely on the
  // next visit, so the system is checked while the screen is hidden and again one frame after it
  // returns.
  MenuController::HideMenu<EventMenu>();
  EXPECT_FALSE(sparks.isAlive());
  MenuController::ShowMenu<EventMenu>();
  game.RunFrames(1);
  EXPECT_FALSE(sparks.isAlive()) << "a visit without a win throws none";
  MenuController::HideMenu<EventMenu>();
}

// ---- Info popup ----------------------------------------------------------------------------------

TEST_F(EventScreensTest, TheInfoPopupShowsPlaceholdersThenTheWeekInTheLanguagesConventions) {
  struct Case {
    const char* language;
    int versusMode;
    bool eventKnown;
    const char* mode;
    const char* start;
    const char* end;
  };
  // The test clock's local time is UTC; with no status the week reads Thursday to Monday 07:00.
  const Case cases[] = {{"en", 2, true, "2VS2", "Thu 7:00 AM", "Mon 7:00 AM"},
                        {"de", 1, true, "1VS1", "Do 07:00", "Mo 07:00"},
                        {"en", 2, false, "1VS1", "Thu 7:00 AM", "Mon 7:00 AM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(engine::Localization::SetLanguage(c.language));
    BackendManager::eventData = c.eventKnown ? std::make_shared<ChallengeEvent>(Event(c.versusMode)) : nullptr;
    // Holding this flag keeps the popup waiting, so its placeholders can be read. They are the
    // same in each case, even in German; the mode there is "1vs1" in small letters, which sets it
    // apart from the filled-in "1VS1".
    BackendManager::fetchingEventStatus = true;
    EventInfoPopup* popup = MenuController::ShowMenu<EventInfoPopup>();
    game.RunFrames(2);
    const auto* params = popup->textParams.Get();
    EXPECT_EQ(*params->GetParameterValue("GAME_MODE"), "1vs1");
    EXPECT_EQ(*params->GetParameterValue("START_TIME"), "Thu 07:00 (GMT+0)");
    BackendManager::fetchingEventStatus = false;
    game.RunFrames(2);
    EXPECT_EQ(*params->GetParameterValue("GAME_MODE"), c.mode);
    EXPECT_EQ(*params->GetParameterValue("START_TIME"), c.start);
    EXPECT_EQ(*params->GetParameterValue("END_TIME"), c.end);
    // The parameters could be right and the visible text still old, so the body itself is searched
    // for the new start time.
    EXPECT_NE(popup->gameObject().transform().Find("Panel/Body")->gameObject().GetComponent<engine::Text>()->text().find(c.start),
              std::string::npos);
    MenuController::HideMenu<EventInfoPopup>();
  }
  // The language is global and would otherwise carry over into later tests.
  ASSERT_TRUE(engine::Localization::SetLanguage("en"));
}

// ---- End-of-run claim ------------------------------------------------------------------------------

class EndClaimTest : public EventScreensTest {
 protected:
  // 100 coins, 2 common chests and 1 epic chest in the normal row, 50 gems in the VIP row.
  std::vector<EventProgressReward> normal{Reward("p3", RewardType::Coin, Rarity::Common, 100, 3),
                                          Reward("p7", RewardType::Chest, Rarity::Common, 2, 7),
                                          Reward("p15", RewardType::Chest, Rarity::Epic, 1, 15)};
  std::vector<EventProgressReward> vip{Reward("v15", RewardType::Gem, Rarity::Epic, 50, 15)};
  // Shows the popup first and then hands it the rewards, without asking the server for them. Tests
  // that want other rewards change `normal` and `vip` before calling this, or call SetRewards
  // again.
  UnclaimedRewardsPopup& Offer() {
    UnclaimedRewardsPopup* popup = MenuController::ShowMenu<UnclaimedRewardsPopup>();
    popup->SetRewards(normal, vip);
    game.RunFrames(1);
    return *popup;
  }
  // Counts the marks by their own switch, so the result stays right even if the group around them
  // is hidden.
  static int Marks(EventEndRewards& g) {
    int n = 0;
    engine::Transform* marks = g.countIndicatorsParent.Get();
    for (int i = 0; i < marks->childCount(); ++i) n += marks->GetChild(i)->gameObject().activeSelf() ? 1 : 0;
    return n;
  }
  // Builds the server's answer to a claim. Its list is separate from what the popup displays,
  // which lets a test confirm fewer rewards than were offered.
  ClaimEventRewardsResponse Confirming(const std::vector<EventProgressReward>& rewards) {
    ClaimEventRewardsResponse r;
    r.error = BackendError::Ok;
    for (const auto& e : rewards) r.claimed.push_back(e.ToBase());
    return r;
  }
};

TEST_F(EndClaimTest, TheOfferGroupsEachRowByType) {
  UnclaimedRewardsPopup& popup = Offer();
  EXPECT_TRUE(PDM::GetEventEndRewardOfferSeen()) << "showing the offer marks it seen for the week";
  EXPECT_TRUE(popup.normalCoinRewards->gameObject().activeSelf());
  EXPECT_EQ(popup.normalCoinRewards->amountText0->text(), "100");
  EXPECT_EQ(Marks(*popup.normalCoinRewards), 1);
  EventEndRewards& chests = *popup.normalChestRewards;
  // The three texts hold the common, rare and epic chests in that order, and the one for a rarity
  // with no chests is hidden.
  EXPECT_EQ(chests.amountText0->text(), "2");
  EXPECT_FALSE(chests.amountText1->gameObject().activeSelf()) << "no rare chests";
  EXPECT_EQ(chests.amountText2->text(), "1");
  // A mark stands for a reward, not for a chest: the entry with two common chests gives one mark
  // and the epic entry another, so 2 and not 3.
  EXPECT_EQ(Marks(chests), 2);
  EXPECT_EQ(chests.chestImage->sprite()->name, Variables::instance().chestSpriteEpic);
  EXPECT_EQ(popup.vipGemRewards->amountText0->text(), "50");
  for (EventEndRewards* empty : {popup.normalGemRewards.Get(), popup.vipCoinRewards.Get(), popup.vipChestRewards.Get()})
    EXPECT_FALSE(empty->gameObject().activeSelf()) << "a group without rewards is hidden";
  // A Lite chest counts as a mark but adds no chest.
  normal.push_back(Reward("lite", RewardType::Chest, Rarity::Lite, 3, 9));
  // Sets the rewards a second time on the open popup. The group must start from zero again: the
  // marks rise to 3, while the totals stay at 2 + 0 + 1 because the Lite entry adds to none of the
  // three.
  popup.SetRewards(normal, vip);
  EXPECT_EQ(Marks(chests), 3);
  EXPECT_EQ(chests.TotalCommonAmount + chests.TotalRareAmount + chests.TotalEpicAmount, 3);
}

TEST_F(EndClaimTest, TheClaimCreditsWhatTheServerConfirmedSavesThenQueuesVipChestsFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> confirmed;  // reward ids the server took
    int coins, gems;
    std::vector<Rarity> chests;
  };
  const Case cases[] = {
      {"everything", {"p3", "p7", "p15", "v15"}, 100, 50, {Rarity::Common, Rarity::Common, Rarity::Epic}},
      // The coins were claimed in the mailbox before: the server does not take them again.
      {"coins claimed before", {"p7", "p15", "v15"}, 0, 50, {Rarity::Common, Rarity::Common, Rarity::Epic}},
  };
  // The first queued chest opens at once; the recorder keeps it open, so the rest wait.
  ChestScreenRecorder chestScreen;
  chestScreen.closeAtOnce = false;
  // Chests already handed to the recorder have left the queue, so the true order is the opened
  // ones followed by the waiting ones.
  auto queued = [&chestScreen] {
    std::vector<Rarity> order;
    for (const auto& o : chestScreen.opened) order.push_back(o.rarity);
    order.insert(order.end(), PDM::chestQueue.begin(), PDM::chestQueue.end());
    return order;
  };
  // Opening a chest credits its own coins as well. Their sum is taken off the change in the
  // balance, so what remains is what the claim itself paid; an opened chest without rewards counts
  // as zero.
  auto chestCoins = [&chestScreen] {
    int n = 0;
    for (const auto& o : chestScreen.opened) n += o.rewards ? o.rewards->coins : 0;
    return n;
  };
  auto chestGems = [&chestScreen] {
    int n = 0;
    for (const auto& o : chestScreen.opened) n += o.rewards ? o.rewards->gems : 0;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDM::ResetChestQueueSession();
    PDM::chestQueue.clear();
    chestScreen.Reset();
    chestScreen.closeAtOnce = false;
    UnclaimedRewardsPopup& popup = Offer();
    // Picks the rewards the server confirms out of both rows by id. In the second case p3 is
    // missing, so the popup still displays 100 coins but must credit none.
    std::vector<EventProgressReward> confirmed;
    for (const auto& r : normal)
      if (std::count(c.confirmed.begin(), c.confirmed.end(), r.id)) confirmed.push_back(r);
    for (const auto& r : vip)
      if (std::count(c.confirmed.begin(), c.confirmed.end(), r.id)) confirmed.push_back(r);
    int coins = PDM::GetCoins(), gems = PDM::GetGems();
    EventRun::HighestWins = 15;
    // Hands the answer straight to the popup, so crediting, saving and queueing are tested without
    // the request. The refused claim below goes through the button and the server.
    popup.HandleClaimed(Confirming(confirmed));
    EXPECT_EQ(PDM::GetCoins() - coins - chestCoins(), c.coins);
    EXPECT_EQ(PDM::GetGems() - gems - chestGems(), c.gems);
    if (&c == &cases[0]) { EXPECT_EQ(queued(), c.chests); }  // the queue is fresh only for the first case
    // The default of -1 can never equal a real balance, so a value that was not saved fails the
    // check instead of passing as zero.
    EXPECT_EQ(TankPrefs::GetInt("coins", -1), PDM::GetCoins()) << "saved before anything flies";
    EXPECT_FALSE(popup.isActiveAndEnabled()) << "the popup closes";
    EXPECT_EQ(EventRun::VipHighestWins, 15);
  }
}

TEST_F(EndClaimTest, VipChestsOpenBeforeTheNormalOnesEachRowCommonRareEpic) {
  ChestScreenRecorder chestScreen;
  chestScreen.closeAtOnce = false;
  auto queued = [&chestScreen] {
    std::vector<Rarity> order;
    for (const auto& o : chestScreen.opened) order.push_back(o.rarity);
    order.insert(order.end(), PDM::chestQueue.begin(), PDM::chestQueue.end());
    return order;
  };
  vip.push_back(Reward("v7", RewardType::Chest, Rarity::Rare, 1, 7));
  UnclaimedRewardsPopup& popup = Offer();
  std::vector<EventProgressReward> all = normal;
  // The answer lists the normal row first. The rare VIP chest must still open first, which shows
  // that the order is made by the popup and not taken from the reply.
  all.insert(all.end(), vip.begin(), vip.end());
  popup.HandleClaimed(Confirming(all));
  EXPECT_EQ(queued(), (std::vector<Rarity>{Rarity::Rare, Rarity::Common, Rarity::Common, Rarity::Epic}));
  // The queue is static and the recorder left a chest open, so both are cleared here for the next
  // test.
  PDM::ResetChestQueueSession();
  PDM::chestQueue.clear();
}

TEST_F(EndClaimTest, ARefusedClaimCreditsNothingAndGivesBothButtonsBack) {
  server.On("claimEventRewards", [](const nlohmann::json&) { return FakeReply::Json({{"error", 7}}); });
  UnclaimedRewardsPopup& popup = Offer();
  int coins = PDM::GetCoins(), gems = PDM::GetGems();
  // With the reply held, both buttons can be seen switched off. Pressing one must block the other
  // too, or the same rewards could be asked for twice.
  server.Hold("claimEventRewards", true);
  popup.claimVipButton->Press();
  game.RunFrames(1);
  EXPECT_FALSE(popup.claimNormalButton->interactable);
  EXPECT_FALSE(popup.claimVipButton->interactable);
  server.Release("claimEventRewards", 1);
  ASSERT_TRUE(PumpUntil([&] { return !popup.claiming(); }));
  server.Hold("claimEventRewards", false);
  // The VIP button was pressed, and the request has to say so.
  EXPECT_EQ(server.LastBody("claimEventRewards")["isVip"], true);
  EXPECT_EQ(PDM::GetCoins(), coins);
  EXPECT_EQ(PDM::GetGems(), gems);
  EXPECT_TRUE(PDM::chestQueue.empty());
  EXPECT_TRUE(popup.claimNormalButton->interactable);
  EXPECT_TRUE(popup.claimVipButton->interactable);
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<ConnectionErrorPopup>());
}

TEST_F(EndClaimTest, TheLeaderboardFollowsTwoSecondsAfterTheLastChest) {
  // Coins alone leave no chest to open, so the wait for the leaderboard starts with the claim
  // itself. The two checks at 1.8 s and 2.2 s enclose the 2 s.
  normal = {Reward("p3", RewardType::Coin, Rarity::Common, 100, 3)};
  vip = {};
  UnclaimedRewardsPopup& popup = Offer();
  popup.HandleClaimed(Confirming(normal));
  game.RunSeconds(1.8);
  // The board may not exist before it is first shown, so an empty instance counts as not shown.
  auto shown = [] {
    LeaderboardPopup* board = LeaderboardPopup::instance.Get();
    return board && board->isActiveAndEnabled();
  };
  EXPECT_FALSE(shown());
  game.RunSeconds(0.4);
  EXPECT_TRUE(shown());
}

// ---- Leaderboard ----------------------------------------------------------------------------------

LeaderboardEntry Entry(int position, const std::string& name = "", int wins = 1, const std::string& fb = "") {
  LeaderboardEntry e;
  e.position = position;
  // Without a name the entry is called after its place, such as "P7", so rows stay distinguishable
  // in a failure message.
  e.name = name.empty() ? "P" + std::to_string(position) : name;
  e.winCount = wins;
  e.countryCode = "FI";
  e.facebookId = fb;
  return e;
}

class LeaderboardTest : public EventScreensTest {
 protected:
  // Puts the board in the backend's cache with the present time as its fetch time, so the popup
  // treats it as just fetched and lists exactly what the test built.
  LeaderboardPopup& Show(const FetchLeaderboardResponse& board) {
    BackendManager::mostRecentLeaderboard = std::make_shared<FetchLeaderboardResponse>(board);
    BackendManager::leaderboardFetchTime = DateTime::UtcNow();
    LeaderboardPopup* popup = MenuController::ShowMenu<LeaderboardPopup>();
    game.RunFrames(2);
    return *popup;
  }
  static std::string Rank(LeaderboardPopup& p, size_t row) { return p.leaderboardElements.at(row)->rankText->text(); }
  static bool Shown(LeaderboardPopup& p, size_t row) { return p.leaderboardElements.at(row)->gameObject().activeSelf(); }
  static bool Marked(LeaderboardPopup& p, size_t row) { return p.leaderboardElements.at(row)->arrowContainer->activeSelf(); }
};

TEST_F(LeaderboardTest, APlaceInTheTopEightListsThePlacesInOrderWithThePlayersRowMarked) {
  struct Case {
    int self;
    int markedRow;  // -1: none
  };
  // The places start at 1 and the rows at 0, so place 8 marks row 7. Place 0 means the player has
  // none, and then no row is marked.
  for (const Case& c : {Case{8, 7}, Case{0, -1}, Case{1, 0}}) {
    SCOPED_TRACE(c.self);
    FetchLeaderboardResponse board;
    board.error = BackendError::Ok;
    board.selfPosition = c.self;
    // Twelve players for ten rows: the surplus must be left out, not add rows.
    for (int i = 1; i <= 12; ++i) board.topPlayers.push_back(Entry(i));
    LeaderboardPopup& popup = Show(board);
    ASSERT_EQ(popup.leaderboardElements.size(), 10u);
    EXPECT_FALSE(popup.top8Separator->activeSelf());
    for (size_t i = 0; i < 10; ++i) {
      EXPECT_TRUE(Shown(popup, i));
      EXPECT_EQ(Rank(popup, i), std::to_string(i + 1));
      EXPECT_EQ(Marked(popup, i), static_cast<int>(i) == c.markedRow);
    }
    MenuController::HideMenu<LeaderboardPopup>();
  }
}

TEST_F(LeaderboardTest, APlaceFurtherDownShowsTheTopFiveAndThePlayersNeighbours) {
  TankPrefs::SetString("challengeName", "Me");
  EventRun::HighestWins = 6;
  FetchLeaderboardResponse board;
  board.error = BackendError::Ok;
  board.selfPosition = 42;
  for (int i = 1; i <= 10; ++i) board.topPlayers.push_back(Entry(i));
  // The server leaves the player's own entry empty between the neighbours. The popup fills it from
  // the local side: the name from the saved challenge name, the score from HighestWins and the
  // place from selfPosition.
  board.aroundSelf = {Entry(41), LeaderboardEntry{}, Entry(43)};
  board.topStreak = Entry(0, "Streaker", 9);
  LeaderboardPopup& popup = Show(board);
  EXPECT_TRUE(popup.top8Separator->activeSelf());
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Rank(popup, i), std::to_string(i + 1));
    EXPECT_FALSE(Marked(popup, i));
  }
  // Rows 0 to 4 hold the top five, so the neighbours follow in rows 5 to 7 and the player stands
  // in the middle at row 6.
  EXPECT_EQ(Rank(popup, 5), "41");
  EXPECT_EQ(Rank(popup, 6), "42") << "the player's own row fills the empty middle entry";
  EXPECT_EQ(popup.leaderboardElements[6]->nameText->text(), "Me");
  EXPECT_EQ(popup.leaderboardElements[6]->scoreText->text(), "6");
  EXPECT_TRUE(Marked(popup, 6));
  EXPECT_EQ(Rank(popup, 7), "43");
  EXPECT_FALSE(Shown(popup, 8));
  EXPECT_FALSE(Shown(popup, 9));
  EXPECT_FALSE(popup.dailyTopContainer->activeSelf()) << "no best of the day";
  EXPECT_TRUE(popup.topWinstreakContainer->activeSelf());
  EXPECT_FALSE(popup.topWinstreakPlayer->rankText->gameObject().activeSelf()) << "cards show no rank";
  MenuController::HideMenu<LeaderboardPopup>();

  // The same popup is shown again with less to list. Rows 5 to 7 were filled a moment ago and must
  // be hidden now, not left with their old contents.
  board.aroundSelf.clear();
  LeaderboardPopup& without = Show(board);
  EXPECT_TRUE(Shown(without, 4));
  for (size_t i = 5; i < 10; ++i) EXPECT_FALSE(Shown(without, i)) << "only the top five";
}

TEST_F(LeaderboardTest, AFailedReplyShowsTheEmptyContainerWithoutTheShareButton) {
  FetchLeaderboardResponse failed;
  failed.error = BackendError::UnknownError;
  LeaderboardPopup& popup = Show(failed);
  EXPECT_TRUE(popup.emptyContainer->activeSelf());
  EXPECT_FALSE(popup.contentContainer->activeSelf());
  EXPECT_FALSE(popup.shareButton->gameObject().activeSelf());
  EXPECT_FALSE(popup.loadingContainer->activeSelf());
}

TEST_F(LeaderboardTest, TheTimerCountsDownInsideTheEventAndHidesAfterItsEnd) {
  FetchLeaderboardResponse board;
  board.error = BackendError::Ok;
  board.topPlayers = {Entry(1)};
  BackendManager::serverTimeSynced = true;
  BackendManager::eventStartTime = DateTime::UtcNow().AddDays(-1);
  BackendManager::eventEndTime = DateTime::UtcNow().AddHours(5);
  // The timer measures against the server's simulated time, not the device clock, so the tests
  // move this value to reach a point inside or after the event.
  BackendManager::serverSimulatedTime = DateTime::UtcNow();
  LeaderboardPopup& popup = Show(board);
  EXPECT_TRUE(popup.timerParams->gameObject().activeSelf());
  EXPECT_EQ(*popup.timerParams->GetParameterValue("TIME"), Extensions::ToShortString(TimeSpan::FromHours(5)));
  MenuController::HideMenu<LeaderboardPopup>();
  BackendManager::serverSimulatedTime = BackendManager::eventEndTime.AddSeconds(1);
  // Taken before the popup opens again, so a fetch made on opening would count as well as one made
  // by the timer in the two seconds that follow.
  int fetches = server.Count("fetchLeaderboard");
  LeaderboardPopup& after = Show(board);
  game.RunSeconds(2);
  EXPECT_FALSE(after.timerParams->gameObject().activeSelf());
  EXPECT_EQ(server.Count("fetchLeaderboard"), fetches) << "no fetch from the timer after the end";
}

TEST_F(LeaderboardTest, TheShareNamesThePlaceAndPicturesComeOnlyForIdsOfDigits) {
  FetchLeaderboardResponse board;
  board.error = BackendError::Ok;
  board.selfPosition = 17;
  board.topPlayers = {Entry(1)};
  LeaderboardPopup& popup = Show(board);
  std::string text = popup.ShareText();
  // The placeholder must be gone as well as the number present; a text with both would pass the
  // second check alone.
  EXPECT_EQ(text.find("{[POSITION]}"), std::string::npos);
  EXPECT_NE(text.find("17"), std::string::npos);
  EXPECT_NE(text.find("Google Play: https://"), std::string::npos);
  EXPECT_NE(text.find("App Store: https://"), std::string::npos);
  auto sheet = std::make_shared<RecordingShareSheet>();
  ShareSheet::Install(sheet);
  // Sharing needs a picture of the screen, so an offscreen backend is set before the call. The
  // sheet receives its request some time later, which is why the test runs the game until one is
  // recorded.
  engine::RenderModule::Current()->SetBackend(std::make_unique<engine::OffscreenBackend>(320, 180));
  popup.Share();
  ASSERT_TRUE(game.RunUntil([&] { return !sheet->requests.empty(); }, 120));
  EXPECT_EQ(sheet->requests[0].text, text);
  ShareSheet::Install(nullptr);

  struct Id {
    const char* id;
    bool picture;
  };
  // One letter among digits is enough to refuse an id. The empty id is refused too, although it
  // contains nothing but digits in the strict sense; a check that only looks for a wrong character
  // would let it pass.
  for (const Id& c : {Id{"1234567890", true}, Id{"", false}, Id{"12a4", false}, Id{"../../x", false},
                      Id{"evil.example/p?", false}, Id{"99", true}})
    EXPECT_EQ(LeaderboardEntryElement::IsPictureId(c.id), c.picture) << c.id;
}

// ---- Mailbox --------------------------------------------------------------------------------------

class MailboxTest : public EventScreensTest {
 protected:
  // Takes the place of the fixture's Open for the mailbox tests. The wait ends at once when the
  // list comes from the cache, so it serves both a fetch and a reopening without one.
  MailboxPopup& Open() {
    MailboxPopup* popup = MenuController::ShowMenu<MailboxPopup>();
    EXPECT_TRUE(PumpUntil([] { return !BackendManager::fetchingMailbox; }));
    game.RunFrames(2);
    return *popup;
  }
  void Close() {
    MenuController::HideMenu<MailboxPopup>();
    game.RunFrames(1);
  }
  static std::string Notice(MailboxPopup& p) { return p.notificationText->text(); }
};

TEST_F(MailboxTest, OnlyTheKindsAPlayerClaimsAreListedWithTheirHeadersAndMessages) {
  struct Case {
    const char* name;
    std::vector<Mail> mails;
    std::vector<std::pair<std::string, std::string>> rows;  // header, message
  };
  Mail placement = MailOf(MailboxType::PlacementReward, "pl", RewardType::Gem, 80, "3");
  Mail gift = MailOf(MailboxType::Gift, "g", RewardType::Gem, 5, "Welcome!");
  Mail written = gift;
  // This gift has both a message and the text in its reward's data. The message wins, while the
  // plain gift without one falls back to "Welcome!".
  written.message = "A note from us";
  const Case cases[] = {
      {"empty", {}, {}},
      {"silent kinds only", {MailOf(MailboxType::Silent, "s", RewardType::Coin, -5), MailOf(MailboxType::ModifySaveData, "k", RewardType::Coin, 1)}, {}},
      {"a gift beside a profile write", {gift, MailOf(MailboxType::ModifySaveData, "k", RewardType::Coin, 1)}, {{"!", "Welcome!"}}},
      {"progress and placement",
       {MailOf(MailboxType::ProgressReward, "p", RewardType::Coin, 50, "5"), placement, written},
       {{engine::Localization::Get("EventRewardsHeader"), "5 " + engine::Localization::Get("Wins")},
        {engine::Localization::Get("EventEndRewardsHeader"), "#3 in the event's final standings"},
        {"!", "A note from us"}}},
      {"compensation", {MailOf(MailboxType::Compensation, "c", RewardType::Coin, 300, "Sorry")},
       {{engine::Localization::Get("CompensationHeader"), "Sorry"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    served = c.mails;
    // A fetch time in the distant past makes the cache stale, so each case lists its own mails and
    // not those of the case before.
    BackendManager::mailboxFetchTime = DateTime::MinValue();
    MailboxPopup& popup = Open();
    ASSERT_EQ(popup.mailElements.size(), c.rows.size());
    // The notice depends on the rows listed, not on the mails received: two silent mails arrive in
    // the second case and the mailbox still reads as empty.
    if (c.rows.empty()) EXPECT_EQ(Notice(popup), engine::Localization::Get("EmptyMailbox"));
    else EXPECT_EQ(Notice(popup), "");
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(popup.mailElements[i]->headerText->text(), c.rows[i].first);
      EXPECT_EQ(popup.mailElements[i]->messageText->text(), c.rows[i].second);
    }
    Close();
  }
}

TEST_F(MailboxTest, OneClaimAtATimeCreditsAndSavesWhatTheServerGranted) {
  served = {MailOf(MailboxType::Gift, "gems", RewardType::Gem, 25, "Hi"), MailOf(MailboxType::Gift, "coins", RewardType::Coin, 40, "Hi"),
            MailOf(MailboxType::Gift, "chest", RewardType::Chest, 2, "Hi", Rarity::Rare)};
  // Acts like the real mailbox: the claimed mail is taken out and the rest is sent back. The
  // backend's list therefore shrinks after a claim, while the popup keeps its row for the claimed
  // mail.
  server.On("claimMailboxItem", [this](const nlohmann::json& body) {
    std::string id = body["id"];
    std::erase_if(served, [&](const Mail& m) { return m.mailId == id; });
    nlohmann::json mails = nlohmann::json::array();
    for (const Mail& m : served) mails.push_back(JsonOf(m));
    return FakeReply::Json({{"error", 0}, {"mailbox", mails}});
  });
  MailboxPopup& popup = Open();
  ASSERT_EQ(popup.mailElements.size(), 3u);
  int gems = PDM::GetGems(), coins = PDM::GetCoins();
  server.Hold("claimMailboxItem", true);
  ASSERT_TRUE(ui.Press("Menu/MenuCanvas/Container/MailboxPopup/Panel/List/Viewport/Rows/MailRow/Claim"));
  ToggleButton& first = *popup.mailElements[0]->claimButton;
  ToggleButton& second = *popup.mailElements[1]->claimButton;
  EXPECT_EQ(first.currentState, ButtonState::Disabled);
  // Calls the method directly, since the point is that the popup itself turns a second claim away
  // while one is waiting, whatever the state of the second button.
  popup.Claim(popup.mailElements[1], BackendManager::mailbox[1]);  // a second press while the first waits
  ASSERT_TRUE(PumpUntil([&] { return server.Count("claimMailboxItem") == 1; })) << "the first claim waits at the server";
  game.RunFrames(2);
  EXPECT_EQ(server.Count("claimMailboxItem"), 1) << "the second press sent nothing";
  server.Release("claimMailboxItem", 5);
  ASSERT_TRUE(PumpUntil([&] { return !popup.claimingMail; }));
  ASSERT_TRUE(testing_support::PumpReplies(game, server));
  EXPECT_EQ(server.Count("claimMailboxItem"), 1) << "the second press while the first waited did nothing";
  EXPECT_EQ(first.currentState, ButtonState::Toggled);
  EXPECT_EQ(second.currentState, ButtonState::Default);
  // Only the gems of the first mail arrive; the coins of the second, whose press was ignored, stay
  // out of the balance below.
  EXPECT_EQ(PDM::GetGems(), gems + 25);
  EXPECT_EQ(TankPrefs::GetInt("gems", -1), gems + 25) << "saved at once";
  EXPECT_EQ(PDM::GetCoins(), coins);

  PDM::chestQueue.clear();
  // The indexes differ because the gems mail has left the backend's list: the chest is still the
  // third row but now the second mail.
  popup.Claim(popup.mailElements[2], BackendManager::mailbox[1]);
  ASSERT_TRUE(PumpUntil([&] { return !popup.claimingMail; }));
  server.Hold("claimMailboxItem", false);
  // The mail holds two chests. One may already be opening and so be missing from the queue; the
  // flag then adds 1 and the sum is still 2.
  EXPECT_GE(PDM::chestQueue.size() + PDM::IsOpeningChestQueue(), 2u) << "a chest mail queues its chests";
}

TEST_F(MailboxTest, AClaimedMailSaysClaimedOnItsButtonWhileOneStillToClaimSaysClaim) {
  served = {MailOf(MailboxType::Gift, "granted", RewardType::Gem, 5, "Hi"), MailOf(MailboxType::Gift, "refused", RewardType::Gem, 5, "Hi")};
  // Leaves the claimed mail in the list it returns, so both rows keep their places when the second
  // language serves the same mails again.
  server.On("claimMailboxItem", [this](const nlohmann::json& body) {
    if (body["id"] != "granted") return FakeReply::Json({{"error", 8}});
    nlohmann::json mails = nlohmann::json::array();
    for (const Mail& m : served) mails.push_back(JsonOf(m));
    return FakeReply::Json({{"error", 0}, {"mailbox", mails}});
  });
  // The button's label that shows, in the current language.
  auto shown = [](MailboxElement& row) {
    // Joins the texts of the labels that are visible. Both showing at once gives a double text and
    // none gives an empty one, so either mistake fails the comparison.
    std::string out;
    for (const char* label : {"Claim/Label", "Claim/Claimed"}) {
      engine::Transform* node = row.transform().Find(label);
      EXPECT_NE(node, nullptr) << label;
      if (node && node->gameObject().activeInHierarchy()) out += node->gameObject().GetComponent<engine::Text>()->text();
    }
    return out;
  };
  testing_support::ScreenViews views(game);
  for (const char* language : {"en", "de"}) {
    SCOPED_TRACE(language);
    views.Use({960, 540}, language);
    // Forces a new fetch for the second language, so the row that was claimed in the first starts
    // again as claimable.
    BackendManager::mailboxFetchTime = DateTime::MinValue();
    MailboxPopup& popup = Open();
    ASSERT_EQ(popup.mailElements.size(), 2u);
    MailboxElement& granted = *popup.mailElements[0];
    MailboxElement& refused = *popup.mailElements[1];
    EXPECT_EQ(shown(granted), engine::Localization::Get("Claim"));
    server.Hold("claimMailboxItem", true);
    // The count runs on through both languages, so the wait below compares with the number before
    // this press and not with a fixed one.
    const int sent = server.Count("claimMailboxItem");
    popup.Claim(popup.mailElements[0], BackendManager::mailbox[0]);
    ASSERT_TRUE(PumpUntil([&] { return server.Count("claimMailboxItem") > sent; }));
    EXPECT_EQ(shown(granted), engine::Localization::Get("Claim")) << "while the claim waits";
    server.Hold("claimMailboxItem", false);
    ASSERT_TRUE(PumpUntil([&] { return !popup.claimingMail; }));
    EXPECT_EQ(shown(granted), engine::Localization::Get("Claimed"));
    popup.Claim(popup.mailElements[1], BackendManager::mailbox[1]);
    ASSERT_TRUE(PumpUntil([&] { return !popup.claimingMail; }));
    EXPECT_EQ(shown(refused), engine::Localization::Get("Claim")) << "a refused claim stays claimable";
    EXPECT_EQ(shown(granted), engine::Localization::Get("Claimed"));
    views.Shot("mailbox_claimed");
    Close();
  }
  ASSERT_TRUE(engine::Localization::SetLanguage("en"));
}

TEST_F(MailboxTest, ReopeningWithinAMinuteListsTheCacheAndAFailedClaimStaysClaimable) {
  served = {MailOf(MailboxType::Gift, "g", RewardType::Gem, 5, "Hi")};
  server.On("claimMailboxItem", [](const nlohmann::json&) { return FakeReply::Json({{"error", 8}}); });
  MailboxPopup& popup = Open();
  EXPECT_EQ(server.Count("fetchMailbox"), 1);
  int gems = PDM::GetGems();
  popup.Claim(popup.mailElements[0], BackendManager::mailbox[0]);
  ASSERT_TRUE(PumpUntil([&] { return !popup.claimingMail; }));
  EXPECT_EQ(popup.mailElements[0]->claimButton->currentState, ButtonState::Default);
  EXPECT_EQ(PDM::GetGems(), gems);
  Close();
  // The 30 s here and the 31 s further down add up to 61, so the second reopening falls just after
  // the minute. The reopening between them must not renew the fetch time, or the last check would
  // still see one fetch.
  game.RunSeconds(30);
  Open();
  EXPECT_EQ(server.Count("fetchMailbox"), 1) << "within 60 s the cache is listed";
  EXPECT_EQ(popup.mailElements.size(), 1u);
  Close();
  game.RunSeconds(31);
  Open();
  EXPECT_EQ(server.Count("fetchMailbox"), 2);
}

// ---- The event's definition across weeks ---------------------------------------------------------

TEST_F(EventScreensTest, TheCachedEventDefinitionIsDroppedWhenTheWeekChanges) {
  int64_t start = 1767830400;  // a Thursday 00:00 UTC
  // The start is captured by reference, so each step below changes what the server reports. The
  // end lies 141 hours later, and the server's time one hour after the start puts it inside the
  // event.
  server.On("fetchEventStatus", [&start](const nlohmann::json&) {
    return FakeReply::Json({{"error", 0}, {"startTime", start}, {"endTime", start + 141 * 3600},
                            {"serverTime", start + 3600}, {"minVersion", 1}});
  });
  struct Step {
    int64_t start;
    bool kept;
  };
  BackendManager::eventData = std::make_shared<ChallengeEvent>(Event());
  // The first answer meets a definition with no earlier week known and must keep it, as must a
  // second answer with the same start. Seven days, 7 * 86400 s, make a new week and drop it.
  for (const Step& s : {Step{1767830400, true}, Step{1767830400, true}, Step{1767830400 + 7 * 86400, false}}) {
    start = s.start;
    bool answered = false;
    BackendManager::FetchEventStatus([&answered](const EventStatusResponse&) { answered = true; }, true);
    ASSERT_TRUE(PumpUntil([&answered] { return answered; }));
    EXPECT_EQ(BackendManager::eventData != nullptr, s.kept) << s.start;
  }
}

}  // namespace
