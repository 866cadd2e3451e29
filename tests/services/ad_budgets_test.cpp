// The rewarded-video budgets in the device preferences: the first start's counts and
// open times, a use and its cool-down in four time zones (also read back after a
// restart), the use counted from the stored count, the daily reset across a day while
// the game runs and across a year, the daily gems that were never stored, and the show
// count that reaches the recovery parameter exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/helpers/date_time.h"
#include "engine/core/calendar.h"
#include "engine/storage/preferences.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "tests/support/harness.h"

namespace {

constexpr int64_t kHour = 3600;

int64_t UtcMs(int year, int month, int day, int hour = 0, int minute = 0) {
  int64_t ms = 0;
  engine::Calendar::ToMs(year, month, day, hour, minute, 0, 0, ms);
  return ms;
}

// Seconds from now (local) until a next open time.
double SecondsUntil(DateTime t) { return (t - DateTime::Now()).TotalSeconds(); }

class AdBudgets : public testing::Test {
 protected:
  // A new game on the first start of a device in that time zone, its clock at utcMs.
  void Boot(int64_t utcMs, int offsetHours = 0) {
    testing_support::TestGameOptions options;
    options.startUtcMs = utcMs;
    game.reset();
    game = std::make_unique<testing_support::TestGame>(options);
    game->clock().SetLocalOffsetSeconds(static_cast<int32_t>(offsetHours * kHour));
    ads = PelmarAdManager::Instance();
    ASSERT_NE(ads, nullptr);
  }
  void Restart() {
    game->Restart();
    ads = PelmarAdManager::Instance();
  }

  std::unique_ptr<testing_support::TestGame> game;
  PelmarAdManager* ads = nullptr;
};

TEST_F(AdBudgets, FirstStartCountsAndOpenTimes) {
  Boot(UtcMs(2026, 3, 10, 12));
  struct Placement {
    const char* name;
    std::function<int()> count;
    std::function<DateTime()> next;
    int expected;
  };
  const Placement placements[] = {
      {"video chest", [&] { return ads->GetVideoChestCountLeft(); }, [&] { return ads->GetVideoChestNextOpenTime(); }, 5},
      {"booster card", [&] { return ads->GetGetCardVideoCountLeft(); }, [&] { return ads->GetGetCardVideoNextOpenTime(); }, 3},
      {"tank upgrade", [&] { return ads->GetUpgradeTankVideoCountLeft(); },
       [&] { return ads->GetUpgradeTankVideoNextOpenTime(); }, 5},
      {"daily chest", [&] { return ads->GetDailyChestVideoCountLeft(); },
       [&] { return ads->GetDailyChestVideoNextOpenTime(); }, 5},
      {"daily gems", [&] { return ads->GetDailyGemVideoCountLeft(); }, [&] { return ads->GetDailyGemVideoNextOpenTime(); },
       -1},
  };
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.count(), p.expected);
    EXPECT_EQ(SecondsUntil(p.next()), 0) << "open at once";
  }
}

TEST_F(AdBudgets, AUseAndItsCoolDownLastTheSameInEveryTimeZone) {
  for (int offset : {0, 8, 9, -5}) {
    SCOPED_TRACE("UTC" + std::to_string(offset));
    Boot(UtcMs(2026, 3, 10, 12), offset);
    ads->OpenVideoChest();
    EXPECT_EQ(ads->GetVideoChestCountLeft(), 4);
    EXPECT_NEAR(SecondsUntil(ads->GetVideoChestNextOpenTime()), 1800, 0.01);
    ads->SetDailyGemVideoCountLeft(20);
    ads->OpenDailyGemVideo();
    EXPECT_EQ(ads->GetDailyGemVideoCountLeft(), 19);
    EXPECT_NEAR(SecondsUntil(ads->GetDailyGemVideoNextOpenTime()), 300, 0.01);

    game->RunSeconds(1700);
    Restart();  // read back from the preferences
    EXPECT_EQ(ads->GetVideoChestCountLeft(), 4);
    double left = SecondsUntil(ads->GetVideoChestNextOpenTime());
    EXPECT_GT(left, 99);
    EXPECT_LT(left, 101);
    game->RunSeconds(101);
    EXPECT_LE(SecondsUntil(ads->GetVideoChestNextOpenTime()), 0) << "the cool-down has passed";
  }
}

TEST_F(AdBudgets, AUseCountsDownFromTheStoredCount) {
  Boot(UtcMs(2026, 3, 10, 12));
  EXPECT_EQ(ads->GetUpgradeTankVideoCountLeft(), 5);
  engine::Prefs::SetInt("UPGRADE_TANK_VIDEO_COUNT_LEFT", 2);  // changed since it was read
  ads->OpenUpgradeTankVideo();
  EXPECT_EQ(engine::Prefs::GetInt("UPGRADE_TANK_VIDEO_COUNT_LEFT"), 1);
  ads->OpenUpgradeTankVideo();
  EXPECT_EQ(ads->GetUpgradeTankVideoCountLeft(), 0);
  ads->OpenUpgradeTankVideo();  // none left: stays at 0 (logged)
  EXPECT_EQ(ads->GetUpgradeTankVideoCountLeft(), 0);
}

TEST_F(AdBudgets, TheCountsRenewOnANewLocalDayAndNotBefore) {
  struct Case {
    const char* name;
    int offsetHours;
    int64_t startUtc;
    int64_t laterUtc;  // the clock jumps here and the game runs on (or restarts)
    bool restart;
    bool renewed;
  };
  const Case cases[] = {
      {"later the same local day", 0, UtcMs(2026, 3, 10, 8), UtcMs(2026, 3, 10, 23, 59), true, false},
      {"past local midnight while the game runs", 0, UtcMs(2026, 3, 10, 23, 50), UtcMs(2026, 3, 11, 0, 5), false,
       true},
      {"UTC midnight is not a new day at UTC+9", 9, UtcMs(2026, 3, 10, 16), UtcMs(2026, 3, 11, 1), false, false},
      {"past local midnight at UTC-5", -5, UtcMs(2026, 3, 11, 4), UtcMs(2026, 3, 11, 5, 30), false, true},
      {"the same calendar day a year later", 0, UtcMs(2026, 3, 10, 12), UtcMs(2027, 3, 10, 12), true, true},
      {"1 January after 31 December", 0, UtcMs(2026, 12, 31, 12), UtcMs(2027, 1, 1, 12), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot(c.startUtc, c.offsetHours);
    ads->OpenVideoChest();
    ads->OpenGetCardVideo();
    ads->SetDailyGemVideoCountLeft(3);
    game->clock().SetUtcMs(c.laterUtc);
    if (c.restart) Restart();
    game->RunFrames(2);
    EXPECT_EQ(ads->GetVideoChestCountLeft(), c.renewed ? 5 : 4);
    EXPECT_EQ(ads->GetGetCardVideoCountLeft(), c.renewed ? 3 : 2);
    EXPECT_EQ(ads->GetDailyGemVideoCountLeft(), c.renewed ? 20 : 3);
  }
}

TEST_F(AdBudgets, DailyGemsNeverStoredStayUnsetAtTheReset) {
  Boot(UtcMs(2026, 3, 10, 12));
  EXPECT_EQ(ads->GetDailyGemVideoCountLeft(), -1);
  game->clock().SetUtcMs(UtcMs(2026, 3, 11, 12));
  game->RunFrames(2);
  EXPECT_EQ(ads->GetDailyGemVideoCountLeft(), -1);
  EXPECT_TRUE(engine::Prefs::HasKey("LAUNCH_DAY_COUNT2026-03-11"));
  EXPECT_EQ(engine::Prefs::GetInt("LAUNCH_DAY_COUNT"), 2);
}

TEST_F(AdBudgets, TheShowCountMeetsTheRecoveryParameterExactlyOnce) {
  Boot(UtcMs(2026, 3, 10, 12));
  // Videos and interstitials mixed: true exactly on the show that makes 7.
  const bool video[] = {true, false, true, true, false, true, true, true, false, true};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(ads->IncreateVideoAndIntersitialShowCount(video[i]), i + 1 == 7);
  }
}

}  // namespace
