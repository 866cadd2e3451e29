// The simulated server clock and the fetch rules: the maintenance window, the event
// status and leaderboard throttles, and when the mailbox is due again.
#include <gtest/gtest.h>

#include "core/helpers/utc.h"
#include "tests/support/backend_fixture.h"

using testing_support::FakeReply;

namespace {

// Checks each moment against both ends of the window, through the named methods and through the
// operators, which must agree. Both ends are inclusive.
TEST(DayAndTimeTest, TheMaintenanceWindowRunsFromTuesday2359ThroughThursday0000) {
  struct Case {
    DayAndTime t;
    bool afterStart, beforeEnd;
  };
  // Tuesday 10:59 shares the start's minute but not its hour, so it is not after the start.
  // Wednesday 12:30 is after it although 12 and 30 are below 23 and 59, because a later day
  // settles it. On Thursday, 0:00 is still before the end and 0:01 no longer is.
  const Case cases[] = {
      {{DayOfWeek::Tuesday, 23, 58}, false, true},
      {{DayOfWeek::Tuesday, 23, 59}, true, true},
      {{DayOfWeek::Tuesday, 10, 59}, false, true},
      {{DayOfWeek::Wednesday, 12, 30}, true, true},
      {{DayOfWeek::Thursday, 0, 0}, true, true},
      {{DayOfWeek::Thursday, 0, 1}, true, false},
      {{DayOfWeek::Monday, 23, 59}, false, true},
      {{DayOfWeek::Saturday, 0, 0}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.t.day) << " " << c.t.hour << ":" << c.t.minute);
    EXPECT_EQ(c.t.IsAfter(BackendManager::MaintenanceStart), c.afterStart);
    EXPECT_EQ(c.t > BackendManager::MaintenanceStart, c.afterStart);
    EXPECT_EQ(c.t.IsBefore(BackendManager::MaintenanceEnd), c.beforeEnd);
    EXPECT_EQ(c.t < BackendManager::MaintenanceEnd, c.beforeEnd);
  }
  EXPECT_TRUE(DayAndTime(DayOfWeek::Monday, 10, 30).IsBefore({DayOfWeek::Monday, 11, 30}));
  EXPECT_FALSE(DayAndTime(DayOfWeek::Monday, 10, 40).IsBefore({DayOfWeek::Monday, 11, 30}))
      << "hour and minute compare each on its own";
}

// Gives a UTC date as the milliseconds the fake clock takes, with the seconds at zero.
int64_t Ms(int y, int mo, int d, int h, int mi) { return DateTime(y, mo, d, h, mi, 0, DateTimeKind::Utc).UnixMs(); }

// Runs the client against a fake clock and a status reply built from three offsets. A test sets
// the offsets, asks through the helpers whether a request really went out, and then reads the
// server clock that BackendManager keeps.
class ServerTimeTest : public testing_support::BackendFixture {
 protected:
  void SetUp() override {
    // Set before the client starts, so that login and timers already run on this date.
    game.clock().SetUtcMs(Ms(2026, 1, 5, 12, 0));  // a Monday noon, far from the window
    // The times are worked out when the request is answered, in whole seconds from the device
    // clock of that moment. A test can therefore change an offset or the clock between two
    // requests without installing the handler again.
    server.On("fetchEventStatus", [this](const nlohmann::json&) {
      int64_t now = Utc::TimestampNow();
      return FakeReply::Json({{"error", 0},
                              {"startTime", now + startOffset},
                              {"endTime", now + endOffset},
                              {"serverTime", now + serverOffset},
                              {"minVersion", 3},
                              {"minVersionString", "1.3"}});
    });
    server.On("fetchLeaderboard", [](const nlohmann::json&) {
      return FakeReply::Json({{"error", 0}, {"selfPosition", 4}, {"topPlayers", {{{"name", "Ann"}, {"position", 1}}}}});
    });
    server.On("fetchMailbox", [](const nlohmann::json&) { return FakeReply::Json({{"error", 0}, {"mailbox", nlohmann::json::array()}}); });
    StartClient();
    ASSERT_TRUE(LoggedIn());
    ASSERT_TRUE(PumpReplies());
  }
  // Tells whether a request was sent, not whether its reply was good. The count before and after
  // shows it, so a throttled call returns false.
  bool Status(bool forced) {
    int before = server.Count("fetchEventStatus");
    BackendManager::FetchEventStatus(nullptr, forced);
    PumpReplies();
    return server.Count("fetchEventStatus") > before;
  }
  // Like Status, but without a way to force the fetch past its rules.
  bool Leaderboard() {
    int before = server.Count("fetchLeaderboard");
    BackendManager::FetchLeaderboards(nullptr);
    PumpReplies();
    return server.Count("fetchLeaderboard") > before;
  }
  // In seconds from now: by default the event began an hour ago, ends in an hour, and server and
  // device agree.
  int64_t startOffset = -3600, endOffset = 3600, serverOffset = 0;
};

TEST_F(ServerTimeTest, AGoodStatusSetsTheClockAndTheEvent) {
  serverOffset = 120;
  ASSERT_TRUE(Status(false));
  EXPECT_TRUE(BackendManager::serverTimeSynced);
  EXPECT_EQ(BackendManager::eventMinVersion, 3);
  EXPECT_EQ(Utc::Timestamp(BackendManager::serverSimulatedTime), Utc::TimestampNow() + 120);
  EXPECT_TRUE(BackendManager::IsEventActive());
  EXPECT_FALSE(BackendManager::IsServerUnderMaintenance());
  game.RunSeconds(5);
  // The server stays two minutes ahead of the device. The lower bound of 119 leaves the simulated
  // clock room to trail by under a second.
  double ahead = (BackendManager::serverSimulatedTime - DateTime::UtcNow()).TotalSeconds();
  EXPECT_GT(ahead, 119.0) << "the simulated clock follows real time";
  EXPECT_LE(ahead, 120.0);
  EXPECT_EQ(server.Count("fetchEventStatus"), 1) << "no drift, no new request";
}

TEST_F(ServerTimeTest, UnforcedStatusRequestsWaitTenSecondsAfterAGoodOne) {
  ASSERT_TRUE(Status(false));
  game.RunSeconds(9);
  EXPECT_FALSE(Status(false)) << "9 s after the last good reply";
  EXPECT_TRUE(Status(true)) << "a forced one goes at once";
  // The forced request got a good reply as well, so the ten seconds count from there. The extra
  // 0.02 s puts the check just past the limit.
  game.RunSeconds(10.02);
  EXPECT_TRUE(Status(false)) << "10 s after";
  server.Hold("fetchEventStatus", true);
  game.RunSeconds(10.02);
  int sent = server.Count("fetchEventStatus");
  BackendManager::FetchEventStatus(nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return server.Count("fetchEventStatus") == sent + 1; }));
  EXPECT_FALSE(BackendManager::serverTimeSynced) << "a request clears the sync until its reply";
  // Ten seconds have passed since the last good reply, so only the request in flight can stop this
  // one.
  BackendManager::FetchEventStatus(nullptr, false);
  server.Hold("fetchEventStatus", false);
  ASSERT_TRUE(PumpReplies());
  EXPECT_EQ(server.Count("fetchEventStatus"), sent + 1) << "nothing while one is in flight";
  EXPECT_TRUE(BackendManager::serverTimeSynced);
}

TEST_F(ServerTimeTest, ADeviceClockJumpShowsAsDriftAndAsksAgain) {
  ASSERT_TRUE(Status(false));
  game.RunSeconds(2);
  // Puts the device 30 s ahead of the simulated clock. No fetch is called here, so the second
  // request must come from the client noticing the gap. The fake answers from the moved clock,
  // which brings both together again.
  game.clock().SetUtcMs(Utc::TimestampNow() * 1000 + 30000);  // the player moves the clock
  ASSERT_TRUE(PumpUntil([&] { return server.Count("fetchEventStatus") == 2; }));
  ASSERT_TRUE(PumpReplies());
  EXPECT_TRUE(BackendManager::serverTimeSynced);
  EXPECT_TRUE(BackendManager::serverTimeSyncRoutine.IsRunning()) << "a new clock routine follows the good reply";
}

TEST_F(ServerTimeTest, TheEventEndsOnTheSimulatedClockAtItsEnd) {
  startOffset = -10;
  // The end equals the server time in the reply, so the simulated clock lands exactly on it.
  endOffset = 0;
  ASSERT_TRUE(Status(false));
  EXPECT_EQ(BackendManager::serverSimulatedTime, BackendManager::eventEndTime);
  EXPECT_FALSE(BackendManager::IsEventActive()) << "end excluded";
  startOffset = 0;
  endOffset = 10;
  // Forced, because the last good reply is less than ten seconds old.
  ASSERT_TRUE(Status(true));
  EXPECT_TRUE(BackendManager::IsEventActive()) << "start included";
}

TEST_F(ServerTimeTest, EitherClockInTheWindowMeansMaintenanceAndNoLeaderboard) {
  // The device shows Monday noon, outside the window, so this answer comes from the status still
  // being unknown.
  EXPECT_TRUE(BackendManager::IsServerUnderMaintenance()) << "before any good status";
  EXPECT_FALSE(Leaderboard());
  game.clock().SetUtcMs(Ms(2026, 1, 7, 12, 0));  // Wednesday on the device
  // Two days back from Wednesday noon is Monday noon, so only the device's clock is inside the
  // window, and that alone blocks the leaderboard.
  serverOffset = -2 * 86400;                     // Monday on the server
  ASSERT_TRUE(Status(true));
  EXPECT_TRUE(BackendManager::IsServerUnderMaintenance());
  EXPECT_FALSE(Leaderboard());
  game.clock().SetUtcMs(Ms(2026, 1, 5, 12, 0));  // both on Monday
  serverOffset = 0;
  ASSERT_TRUE(Status(true));
  EXPECT_FALSE(BackendManager::IsServerUnderMaintenance());
  EXPECT_TRUE(Leaderboard());
}

TEST_F(ServerTimeTest, LeaderboardFetchesAreFifteenSecondsApart) {
  ASSERT_TRUE(Status(false));
  ASSERT_TRUE(Leaderboard());
  EXPECT_TRUE(BackendManager::HaveLeaderboardData());
  EXPECT_FALSE(BackendManager::IsTimeToFetchLeaderboard());
  game.RunSeconds(14.9);
  EXPECT_FALSE(Leaderboard()) << "14.9 s after the last reply";
  // Makes 15.02 s since the reply. The refused try at 14.9 s did not start the wait again.
  game.RunSeconds(0.12);
  EXPECT_TRUE(Leaderboard()) << "15 s after";
  server.On("fetchLeaderboard", [](const nlohmann::json&) { return FakeReply::Json({{"error", 5}}); });
  game.RunSeconds(15.02);
  EXPECT_TRUE(Leaderboard());
  EXPECT_FALSE(BackendManager::HaveLeaderboardData()) << "a failed reply replaces the good one";
  // The failed reply is kept with its error, so a non-null leaderboard does not mean that there is
  // data; HaveLeaderboardData tells the two apart.
  ASSERT_TRUE(BackendManager::mostRecentLeaderboard);
  EXPECT_EQ(BackendManager::mostRecentLeaderboard->error, BackendError::Exception);
  game.RunSeconds(61);
  EXPECT_TRUE(BackendManager::IsTimeToFetchLeaderboard());
}

TEST_F(ServerTimeTest, TheMailboxIsDueAMinuteAfterItsLastReplyOrAfterTheClockWentBack) {
  EXPECT_TRUE(BackendManager::IsTimeToFetchMail()) << "never fetched";
  BackendManager::FetchMailbox(nullptr, false);
  ASSERT_TRUE(PumpReplies());
  EXPECT_FALSE(BackendManager::IsTimeToFetchMail());
  // The limit lies above the full minute: 60 s is not yet due, 61.02 s is.
  game.RunSeconds(60);
  EXPECT_FALSE(BackendManager::IsTimeToFetchMail());
  game.RunSeconds(1.02);
  EXPECT_TRUE(BackendManager::IsTimeToFetchMail()) << "61 s after";
  BackendManager::FetchMailbox(nullptr, false);
  ASSERT_TRUE(PumpReplies());
  // The last fetch now lies 61 s in the future. Waiting for the clock to catch up would leave the
  // mailbox stale, so a negative age counts as due.
  game.clock().SetUtcMs(Utc::TimestampNow() * 1000 - 61000);
  EXPECT_TRUE(BackendManager::IsTimeToFetchMail()) << "the device clock was set back";
}

}  // namespace
