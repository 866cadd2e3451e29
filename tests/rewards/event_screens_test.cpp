// The event screen, its reward track, the info popup, the end-of-run claim, the
// leaderboard and the mailbox against a fake game server whose replies each test sets:
// what each screen shows for a run, a reply or a layout, and the money roads (credited
// and saved only for what the server confirmed).
#include <cmath>

#include "core/catalogue/variables.h"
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
#include "menus/garage/garage_menu.h"
#include "menus/popups/connection_error_popup.h"
#include "menus/widgets/toggle_button.h"
#include "rewards/events/event_info_popup.h"
#include "rewards/events/event_menu.h"
#include "rewards/events/unclaimed_rewards_popup.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "rewards/mailbox/mailbox_popup.h"
#include "services/backend/backend_manager.h"
#include "services/device/share_sheet.h"
#include "tests/core/menu_test_support.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/logged_errors.h"

using namespace menu_test;
using testing_support::FakeReply;
using PDM = PlayerDataManager;

namespace {

constexpr const char* kEvent = "Menu/MenuCanvas/Container/EventMenu/";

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
  e.progressRewards = {Reward("p3", RewardType::Coin, Rarity::Common, 100, 3),
                       Reward("p7", RewardType::Chest, Rarity::Common, 2, 7),
                       Reward("p15", RewardType::Chest, Rarity::Epic, 1, 15)};
  e.vipProgressRewards = {Reward("v3", RewardType::Gem, Rarity::Common, 20, 3),
                          Reward("v7", RewardType::Chest, Rarity::Rare, 1, 7),
                          Reward("v15", RewardType::Gem, Rarity::Epic, 50, 15)};
  return e;
}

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

nlohmann::json JsonOf(const auto& record) { return nlohmann::json::parse(wire::ToJson(record)); }

class EventScreensTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    BackendManager::ResetStatics();
    EventRun::ResetRun();
    server.On("fetchEventData", [this](const nlohmann::json&) {
      return FakeReply::Json({{"error", 0}, {"eventData", JsonOf(event)}});
    });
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
    server.On("fetchEventOpponent", [](const nlohmann::json&) { return FakeReply::Json({{"error", 5}}); });
    server.Attach();
    BackendManager::instance = engine::GameObject::Create("Backend")->AddComponent<BackendManager>();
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
  bool PumpUntil(const std::function<bool()>& done) { return testing_support::Pump(game, server, done); }
  // The event screen up, its run fetched and its track filled.
  EventMenu& Open() {
    EventMenu* menu = MenuController::ShowMenu<EventMenu>();
    EXPECT_TRUE(PumpUntil([menu] { return menu->rewardsSet && !menu->IsLoadingRun(); }));
    return *menu;
  }
  EventRewardContainer& Slot(EventMenu& menu, int wins) { return *menu.rewardElements.at(static_cast<size_t>(wins - 1)); }
  static bool Active(const engine::Handle<engine::GameObject>& g) { return g && g->activeInHierarchy(); }
  template <class T>
  static bool Active(const engine::Handle<T>& c) {
    return c && c->gameObject().activeInHierarchy();
  }

  testing_support::FakeGameServer server;
  ChallengeEvent event = Event();
  FetchActiveRunResponse run;
  std::vector<Mail> served;
  std::function<ScreenSize()> size0;
};

// ---- Event screen ----------------------------------------------------------------------------

TEST_F(EventScreensTest, TheRunOverCheckFetchesTheWholeMailboxOnlyAtThreeLossesOrExactlyFifteenWins) {
  struct Case {
    int wins, losses;
    bool offerSeen, fetchesAll;
  };
  const Case cases[] = {{15, 0, false, true}, {16, 0, false, false}, {4, 3, false, true},
                        {15, 0, true, false}, {14, 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wins << " wins, " << c.losses << " losses, seen " << c.offerSeen);
    // The run as the battle's last reply left it.
    run.winCount = c.wins;
    run.lossCount = c.losses;
    BackendManager::activeRun = std::make_shared<FetchActiveRunResponse>(run);
    BackendManager::activeRunFetched = true;
    BackendManager::IsEventRunActive = c.losses < 3;
    PDM::SetEventEndRewardOfferSeen(c.offerSeen);
    ASSERT_TRUE(testing_support::PumpReplies(game, server));
    int before = server.Count("fetchMailbox");
    Open();
    ASSERT_TRUE(testing_support::PumpReplies(game, server));
    EXPECT_EQ(server.Count("fetchMailbox") - before, c.fetchesAll ? 1 : 0);
    if (c.fetchesAll) EXPECT_EQ(server.LastBody("fetchMailbox")["all"], true);
    MenuController::HideMenu<EventMenu>();
  }
}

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
  game.RunSeconds(0.9);
  EXPECT_FLOAT_EQ(scale(0), 1) << "the animation waits 1 s";
  double peak0 = 0, peak1At = -1, t = 0;
  std::vector<float> seen2;
  while (menu->IsLoadingRun() && t < 5) {
    game.RunFrames(1);
    t += game.frameStep();
    peak0 = std::max<double>(peak0, scale(0));
    if (peak1At < 0 && scale(1) > 1.4f) peak1At = t;
    if (peak1At >= 0) EXPECT_GE(scale(0), 1.4f - 0.01f) << "the first stays grown until every counter has grown";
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
  for (const Case& c : {Case{1, false}, Case{0, true}}) {
    SCOPED_TRACE(c.error);
    run.winCount = 5;
    run.lossCount = 3;
    BackendManager::activeRunFetched = false;
    EventMenu& menu = Open();
    ASSERT_TRUE(Active(menu.buyButton));
    TransactionCost price = Variables::instance().eventRerunCost;
    PDM::AddCurrency(price.currency, price.amount + 10);
    TankPrefs::Save();
    int balance = PDM::GetCurrency(price.currency);
    server.Hold("startEventRun", true);
    server.On("startEventRun", [c](const nlohmann::json&) { return FakeReply::Json({{"error", c.error}}); });
    menu.buyButton->Press();
    game.RunFrames(2);
    EXPECT_FALSE(Active(menu.buyButton)) << "the button hides while the server is asked";
    EXPECT_EQ(PDM::GetCurrency(price.currency), balance) << "nothing is spent before the server agrees";
    if (c.started) run.lossCount = run.winCount = 0;
    server.Release("startEventRun", 1);
    ASSERT_TRUE(PumpUntil([&] { return server.Count("startEventRun") >= 1 && !menu.loadingContainer->activeSelf(); }));
    ASSERT_TRUE(testing_support::PumpReplies(game, server));
    server.Hold("startEventRun", false);
    if (!c.started) {
      EXPECT_EQ(PDM::GetCurrency(price.currency), balance);
      EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<ConnectionErrorPopup>());
      EXPECT_TRUE(menu.buyButton->gameObject().activeSelf()) << "the button comes back";
      EXPECT_EQ(EventRun::CurrentWins, 5) << "the run is unchanged";
      EXPECT_EQ(EventRun::CurrentLosses, 3);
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
  menu.Play();
  EXPECT_EQ(PDM::SelectedGameMode, GameMode::Event);
  ASSERT_TRUE(testing_support::PumpReplies(game, server));
  ASSERT_EQ(server.Count("fetchEventOpponent"), 1);
  EXPECT_EQ(server.LastBody("fetchEventOpponent")["winCount"], 4);
  EXPECT_EQ(server.LastBody("fetchEventOpponent")["lossCount"], 1);
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<GarageMenu>());
  // The level, before the garage draws its own, is one of the four event arenas.
  std::set<int> levels;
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
  const Case cases[] = {{960, 720, 433, 40, -392, 22}, {1440, 720, 417.5f, 0, -443, 26}, {1280, 720, 422.5f, 0, -443, 26}};
  EventMenu& menu = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    HelperHooks::Get().screenSize = [c] { return ScreenSize{c.width, c.height}; };
    menu.AdjustToAspectRatio();
    EXPECT_NEAR(menu.bgTop->offsetMin().y, -c.h, 0.6f);
    EXPECT_NEAR(menu.bgBottom->offsetMax().y, -c.h, 0.6f);
    EXPECT_NEAR(menu.rewardsContainer->anchoredPosition().y, -c.h, 0.6f);
    EXPECT_FLOAT_EQ(menu.progressBarRect->offsetMin().x, c.barX);
    EXPECT_FLOAT_EQ(menu.progressBarRect->offsetMax().x, c.barX);
    auto* streak = menu.shineMaskTop->transform().GetChild(0)->gameObject().GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(streak->anchoredPosition().x, c.shineX);
    EXPECT_FLOAT_EQ(menu.notchLayoutGroup->padding.left, c.padding);
    EXPECT_FLOAT_EQ(menu.notchLayoutGroup->padding.right, c.padding);
  }
}

// ---- Reward track ------------------------------------------------------------------------------

TEST_F(EventScreensTest, TheTrackShowsTheEventsSlotsWithTheirReachedAndGrantedMarks) {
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
  for (const Amount& a : {Amount{3, false, true, "100"}, Amount{7, false, true, "X2"}, Amount{15, false, false, ""},
                          Amount{7, true, false, ""}, Amount{15, true, true, "50"}}) {
    SCOPED_TRACE(testing::Message() << a.wins << (a.vip ? " VIP" : ""));
    EventRewardElement& e = a.vip ? *Slot(menu, a.wins).vipRewards : *Slot(menu, a.wins).normalRewards;
    EXPECT_EQ(Active(e.textComponent), a.shown);
    if (a.shown) EXPECT_EQ(e.textComponent->text(), a.text);
  }
  // One picture per reward: the epic chest of slot 15.
  const EventRewardElement::RewardImage* epic = Slot(menu, 15).normalRewards->GetRewardImage(RewardType::Chest, Rarity::Epic);
  ASSERT_NE(epic, nullptr);
  EXPECT_TRUE(Active(epic->image));
  EXPECT_FALSE(Active(Slot(menu, 15).normalRewards->GetRewardImage(RewardType::Chest, Rarity::Common)->image));
  EXPECT_EQ(Slot(menu, 15).normalRewards->GetRewardImage(RewardType::TankCard, Rarity::Epic), nullptr);
}

TEST_F(EventScreensTest, RewardsOutsideTheTrackOrWithoutAVipPartnerAreSkippedWithAWarning) {
  event.progressRewards.push_back(Reward("p0", RewardType::Coin, Rarity::Common, 5, 0));
  event.progressRewards.push_back(Reward("p16", RewardType::Coin, Rarity::Common, 5, 16));
  event.progressRewards.push_back(Reward("p9", RewardType::Coin, Rarity::Common, 9, 9));  // no VIP entry beside it
  EventMenu& menu = Open();
  int shown = 0;
  for (auto& slot : menu.rewardElements) shown += Active(slot->contentContainer) ? 1 : 0;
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
  for (const Case& c : {Case{2, 2, true}, Case{7, 2, true}, Case{7, 7, false}}) {
    SCOPED_TRACE(testing::Message() << c.highest << "/" << c.vipHighest);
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
      game.RunSeconds(0.7);
      EXPECT_GT(slot.claimedContainer->transform().localScale().x, 1.05f);
      game.RunSeconds(0.9);
      EXPECT_FALSE(slot.IsShining());
    }
    EXPECT_FLOAT_EQ(slot.claimedContainer->transform().localScale().x, 1);
    EXPECT_FALSE(slot.shineContainer->activeSelf());
    EXPECT_FLOAT_EQ(menu->progressBar->fillAmount(), 7.0f / 15);
    MenuController::HideMenu<EventMenu>();
  }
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
    EXPECT_NE(popup->gameObject().transform().Find("Panel/Body")->gameObject().GetComponent<engine::Text>()->text().find(c.start),
              std::string::npos);
    MenuController::HideMenu<EventInfoPopup>();
  }
  ASSERT_TRUE(engine::Localization::SetLanguage("en"));
}

}  // namespace
