// The daily reward calendar on a returning player's main menu: what the seven cells show
// for a day index, the single and the doubled payment made once when the popup closes
// (however it closes), the windows that follow on the local clock, the double button
// decided at the run's first showing, and a day index of -1 that never opens or pays.
#include <memory>

#include "core/currency/animated_currency_controller.h"
#include "core/helpers/extensions.h"
#include "core/save/tank_prefs.h"
#include "engine/i18n/localization.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localize.h"
#include "rewards/calendar/reward_calendar_popup.h"
#include "rewards/shop/shop_menu.h"
#include "services/sdk/scripted_channel_host.h"
#include "services/sdk/sdk.h"
#include "tests/rewards/reward_test_support.h"
#include "tests/support/screen_views.h"

namespace {

using namespace reward_test;
using PDM = PlayerDataManager;

constexpr const char* kCalendar = "Menu/MenuCanvas/Container/RewardCalendarPopup";
std::string Calendar(const std::string& path) { return std::string(kCalendar) + "/" + path; }
// Days count from 1 in the node names, while the stored day index counts from 0: index 3 is Day4.
std::string Cell(int day) { return Calendar("Panel/Days/Day" + std::to_string(day)); }

// 2026-01-01 00:00 UTC; the harness's local offset is 0.
constexpr int64_t kDay1 = 1767225600000;
constexpr int64_t kHour = 3600000;

RewardCalendarPopup* Popup() { return MenuController::GetMenu<RewardCalendarPopup>(); }
bool Up() { return Popup() && Popup()->isActiveAndEnabled(); }

class RewardCalendar : public RewardTest {
 protected:
  // The amounts are read from the game's variables, so the tests follow a change of the values but
  // not of the count: seven cells need seven amounts. Privacy is agreed here because the main menu
  // does not open the calendar without it.
  void SetUp() override {
    RewardTest::SetUp();
    TankPrefs::SetInt("privacyPolicyAgreed", 1);
    amounts = Variables::instance().dailyBonusAmounts;
    ASSERT_EQ(amounts.size(), 7u);
  }
  // The host is set through a static call, so it is taken out again to keep one test's scripted
  // videos away from the next.
  void TearDown() override { SDK::SetHost(nullptr); }
  // The local time now (the harness runs at offset 0).
  void At(int64_t utcMs) { game.clock().SetUtcMs(utcMs); }
  // A window that is open now, on the day index given.
  void OpenWindow(int index) {
    // The window runs from an hour ago to an hour ahead, so it is neither early nor missed at
    // whatever time the clock stands. Closing the popup moves the window on, so a test calls this
    // again before each further showing.
    TankPrefs::SetInt("dailyBonusIndex", index);
    TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().AddHours(-1)));
    TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().AddHours(1)));
  }
  void Show() {
    MenuController::ShowMenu<RewardCalendarPopup>();
    game.RunFrames(2);
    ASSERT_TRUE(Up());
  }
  // Leaves by the Escape key and not by a button, which makes it the way out without a press. It
  // also serves to break off a running payment show.
  void Close() {
    ui.PressKey(engine::Key::Escape);
    game.RunFrames(2);
    ASSERT_FALSE(Up());
  }
  // Takes the day from 1, so day 4 reads element 3. A missing cell or checkmark counts as not
  // checked, while a day beyond the list throws from at().
  bool Checked(int day) {
    RewardDay* cell = Popup()->rewardDays.at(static_cast<size_t>(day - 1)).Get();
    return cell && cell->checkmark && cell->checkmark->enabled();
  }
  std::string DayText(int day) { return ui.Text(Cell(day) + "/DayText"); }
  // The caller keeps a share of the host, so it can change videoReady or answer a video after the
  // SDK has been given it.
  std::shared_ptr<ScriptedChannelHost> Host(bool videoReady) {
    auto host = std::make_shared<ScriptedChannelHost>();
    host->videoReady = videoReady;
    SDK::SetHost(host);
    return host;
  }
  std::vector<int> amounts;
};

// With no window stored, the bonus counts as due on index 0. Closed at 15:00, it stores index 1
// and a window from the coming midnight, nine hours on, to the midnight after that, 33 hours on.
TEST_F(RewardCalendar, TheFirstShowingEverIsDayOneAndClosingPaysItAndOpensTomorrowsWindow) {
  At(kDay1 + 15 * kHour);
  ASSERT_TRUE(TankPrefs::GetString("nextDailyBonusBeginTime", "").empty());
  int gems = PDM::GetGems();
  Show();
  EXPECT_EQ(Popup()->shownIndex(), 0);
  EXPECT_EQ(DayText(1), engine::Localization::Get("Today"));
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    EXPECT_FALSE(Checked(day));
    EXPECT_EQ(ui.Text(Cell(day) + "/Amount"), std::to_string(amounts[static_cast<size_t>(day - 1)]));
    if (day > 1) {
      EXPECT_EQ(DayText(day), engine::Localization::Get("Day", {{"DAY_NUMBER", std::to_string(day)}}));
    }
  }
  EXPECT_EQ(PDM::GetGems(), gems) << "nothing is paid while the popup shows";
  Close();  // without a press
  EXPECT_EQ(PDM::GetGems(), gems + amounts[0]);
  EXPECT_EQ(TankPrefs::GetInt("dailyBonusIndex", -1), 1);
  // Date() drops the time of day, so the hour of the claim does not shift the next window.
  EXPECT_EQ(TankPrefs::GetString("nextDailyBonusBeginTime", ""), Extensions::DateTimeToString(DateTime::Now().Date().AddDays(1)));
  EXPECT_EQ(TankPrefs::GetString("nextDailyBonusEndTime", ""), Extensions::DateTimeToString(DateTime::Now().Date().AddDays(2)));
  EXPECT_FALSE(RewardCalendarPopup::IsDue()) << "taken for today";
}

TEST_F(RewardCalendar, TheDaysBeforeTodayAreCheckedAndTodaysCellIsLabelled) {
  struct Case { int index; int nextIndex; };
  // Index 3 checks days 1 to 3, labels day 4 as today and pays amounts[3]. Index 6 is the last
  // day: it checks six cells and wraps the stored index to 0.
  for (Case c : {Case{3, 4}, Case{1, 2}, Case{6, 0}}) {
    SCOPED_TRACE(c.index);
    OpenWindow(c.index);
    int gems = PDM::GetGems();
    Show();
    for (int day = 1; day <= 7; ++day) {
      EXPECT_EQ(Checked(day), day <= c.index) << day;
      EXPECT_EQ(DayText(day) == engine::Localization::Get("Today"), day == c.index + 1) << day;
    }
    Close();
    EXPECT_EQ(PDM::GetGems(), gems + amounts[static_cast<size_t>(c.index)]);
    EXPECT_EQ(TankPrefs::GetInt("dailyBonusIndex", -1), c.nextIndex);
  }
}

// The stored window ended two days ago, so the stored index 4 no longer counts. The popup starts
// at the first cell, pays amounts[0] and stores 1, not 5.
TEST_F(RewardCalendar, AMissedWindowStartsTheCycleAgainWithNoDayChecked) {
  At(kDay1 + 10 * kHour);
  TankPrefs::SetInt("dailyBonusIndex", 4);
  TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().Date().AddDays(-3)));
  TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().Date().AddDays(-2)));
  ASSERT_TRUE(RewardCalendarPopup::IsDue());
  int gems = PDM::GetGems();
  Show();
  EXPECT_EQ(DayText(1), engine::Localization::Get("Today"));
  for (int day = 1; day <= 7; ++day) EXPECT_FALSE(Checked(day)) << day;
  Close();
  EXPECT_EQ(PDM::GetGems(), gems + amounts[0]);
  EXPECT_EQ(TankPrefs::GetInt("dailyBonusIndex", -1), 1);
}

// Each case opens the third day and ends with exactly one payment: amounts[2], or twice that after
// a watched video. The index moves from 2 to 3 in all six, whether the show ran out, was broken
// off or never began.
TEST_F(RewardCalendar, OnePaymentPerShowingSingleOrDoubledAfterAWatchedVideo) {
  enum class Video { None, Watched, LeftEarly };
  struct Case { const char* name; Video video; bool pressOk; bool waitForTheEnd; int multiplier; };
  const Case cases[] = {
      {"closed at once", Video::None, false, false, 1},
      {"OK and the show to its end", Video::None, true, true, 1},
      {"OK then closed mid-show", Video::None, true, false, 1},
      {"video watched then OK", Video::Watched, true, true, 2},
      {"video watched, the doubled show to its end", Video::Watched, false, true, 2},
      {"video left early then closed", Video::LeftEarly, false, false, 1},
  };
  // Set before the first Show, because whether the Double button appears is decided there and
  // holds for the later cases.
  auto host = Host(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWindow(2);
    int gems = PDM::GetGems();
    Show();
    ASSERT_TRUE(ui.IsActive(Calendar("Panel/Buttons/Double")));
    if (c.video != Video::None) {
      ASSERT_TRUE(ui.Press(Calendar("Panel/Buttons/Double")));
      // "1" reports a video watched to its end and "0" one that was left; only the first turns the
      // reward into a double one.
      host->AnswerLastVideo(c.video == Video::Watched ? "1" : "0");
      game.RunFrames(3);
      EXPECT_EQ(Popup()->isDoubleReward, c.video == Video::Watched);
    }
    if (c.pressOk) { ASSERT_TRUE(ui.Press(Calendar("Panel/Buttons/Ok"))); }
    EXPECT_EQ(PDM::GetGems(), gems) << "the animation only moves the shown number";
    // In the case without OK, the watched video alone must start the show that closes the popup.
    // The cases that do not wait get half a second first, so the one with OK is closed while its
    // show is running.
    if (c.waitForTheEnd) {
      ASSERT_TRUE(game.RunUntil([] { return !Up(); }, 60 * 5)) << "the show closes the popup";
    } else if (Up()) {
      game.RunSeconds(0.5);
      Close();
    }
    EXPECT_EQ(PDM::GetGems(), gems + c.multiplier * amounts[2]);
    EXPECT_EQ(TankPrefs::GetInt("dailyBonusIndex", -1), 3);
    // Breaking off the animation must not leave the shown number behind the real balance.
    EXPECT_EQ(MenuController::instance->topTotalGemsText->currentCount, PDM::GetGems()) << "the counter shows the balance";
  }
}

TEST_F(RewardCalendar, TheDoubleButtonShowsOnlyWhenAVideoWasReadyAtTheRunsFirstShowing) {
  auto host = Host(false);
  OpenWindow(0);
  Show();
  EXPECT_FALSE(ui.IsActive(Calendar("Panel/Buttons/Double")));
  Close();
  // The same host now has a video ready, yet the button stays hidden, so the second showing did
  // not ask again.
  host->videoReady = true;
  OpenWindow(1);
  Show();
  EXPECT_FALSE(ui.IsActive(Calendar("Panel/Buttons/Double"))) << "decided once for the run";
  Close();
}

// The shop is shown and hidden to make the main menu the top again, which starts the wait. The
// popup must still be down after 0.15 seconds and, when due and agreed, up after 0.35, on either
// side of the quarter second.
TEST_F(RewardCalendar, TheMainMenuOpensItAQuarterSecondAfterBecomingTheTopWhileABonusIsDue) {
  struct Case { const char* name; bool agreed; bool due; bool opens; };
  const Case cases[] = {{"due and agreed", true, true, true},
                        {"privacy not agreed", false, true, false},
                        {"taken today", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TankPrefs::SetInt("privacyPolicyAgreed", c.agreed ? 1 : 0);
    if (c.due) OpenWindow(0);
    else {
      TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().Date().AddDays(1)));
      TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().Date().AddDays(2)));
    }
    MenuController::ShowMenu<ShopMenu>();
    MenuController::HideMenu<ShopMenu>();  // the main menu is the top again
    game.RunSeconds(0.15);
    EXPECT_FALSE(Up());
    game.RunSeconds(0.2);
    EXPECT_EQ(Up(), c.opens);
    if (Up()) Close();
  }
  // Another screen on top before the quarter second is over: it waits for the next turn.
  OpenWindow(0);
  MenuController::ShowMenu<ShopMenu>();
  MenuController::HideMenu<ShopMenu>();
  // The shop returns after 0.1 seconds, before the wait is over. Another 0.3 seconds pass the
  // quarter second without a popup, and hiding the shop starts a new wait that does open it.
  game.RunSeconds(0.1);
  MenuController::ShowMenu<ShopMenu>();
  game.RunSeconds(0.3);
  EXPECT_FALSE(Up()) << "not over the shop";
  MenuController::HideMenu<ShopMenu>();
  game.RunSeconds(0.3);
  EXPECT_TRUE(Up());
}

// IsTimeForDailyBonus says yes here while the day index is -1, so IsDue has to look at both.
// Without that, -1 would reach the cells and the amounts as an index.
TEST_F(RewardCalendar, BeforeTheNextDayBeginsItNeverOpensLabelsOrPays) {
  // Only the begin of the window is stored (a written profile key, say): the bonus reads
  // as due, but the day index is -1 until the window begins.
  TankPrefs::SetInt("dailyBonusIndex", 2);
  TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().AddHours(5)));
  TankPrefs::DeleteKey("nextDailyBonusEndTime");
  ASSERT_TRUE(PDM::IsTimeForDailyBonus());
  ASSERT_EQ(PDM::GetDailyBonusIndex(), -1);
  EXPECT_FALSE(RewardCalendarPopup::IsDue());
  int gems = PDM::GetGems();
  MenuController::ShowMenu<ShopMenu>();
  MenuController::HideMenu<ShopMenu>();
  game.RunSeconds(0.5);
  EXPECT_FALSE(Up()) << "the main menu does not open it";
  // Opened all the same, it closes at once and pays nothing.
  MenuController::ShowMenu<RewardCalendarPopup>();
  game.RunFrames(3);
  EXPECT_FALSE(Up());
  EXPECT_EQ(PDM::GetGems(), gems);
  // The stored index is still 2, so closing did not move the cycle on either.
  EXPECT_EQ(TankPrefs::GetInt("dailyBonusIndex", -1), 2);
  for (int day = 1; day <= 7; ++day) EXPECT_NE(DayText(day), engine::Localization::Get("Today")) << day;
}

}  // namespace

namespace {

using Size = testing_support::ScreenSize;

// Six rounds with two shots each, one at rest and one during the payment. The window is on index
// 3, which is why the fit of the "Today" label is measured in cell 4.
TEST_F(RewardCalendar, ReadableAtEachSizeInBothLanguages) {
  testing_support::ScreenViews views{game};
  Host(true);
  for (Size size : {Size{1280, 720}, Size{960, 540}, Size{1024, 768}}) {
    for (const char* language : {"en", "de"}) {
      SCOPED_TRACE(std::string(language) + std::to_string(size.width));
      views.Use(size, language);
      OpenWindow(3);
      Show();
      views.Shot("reward_calendar");
      testing_support::ScreenViews::ExpectFits(ui, Calendar("Panel/Title"), "DailyRewardTitle");
      testing_support::ScreenViews::ExpectFits(ui, Calendar("Panel/Buttons/Ok/Label"), "Collect");
      testing_support::ScreenViews::ExpectFits(ui, Calendar("Panel/Buttons/Double/Label"), "CollectDouble");
      testing_support::ScreenViews::ExpectFits(ui, Cell(4) + "/DayText", "Today");
      ASSERT_TRUE(ui.Press(Calendar("Panel/Buttons/Ok")));
      // Long enough for the payment show to be under way in the second shot; Close then breaks it
      // off, and the next round opens a new window.
      game.RunSeconds(1.2);
      views.Shot("reward_calendar_paying");
      Close();
    }
  }
}

}  // namespace
