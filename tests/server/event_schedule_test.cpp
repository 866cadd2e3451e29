// The weekly event: its status and definition at any time of the week, runs with their
// rewards, the standings, and the placement rewards once the event is over.
#include <gtest/gtest.h>

#include "server/content/event_schedule.h"
#include <fstream>

#include "tests/server/server_test_support.h"
#include "tests/support/harness.h"

namespace {

using server_test::kInsideEvent;
using server_test::TestServer;

constexpr int64_t kThursday = 1767830400;  // 2026-01-08 00:00 UTC, an event's start
// 141 hours are 5 days and 21 hours. The event still runs during this very second and is over one
// second later.
constexpr int64_t kEnd = kThursday + 141 * 3600;  // Tuesday 21:00 UTC

// Moves one server's clock across the edges of the week. Status has to follow the clock on every
// request, since the server is not restarted between cases.
TEST(ServerEventSchedule, StatusShowsTheRunningEventElseTheNextOne) {
  TestServer server;
  struct Case {
    const char* when;
    int64_t now;
    int64_t start, end;
    bool active;
  };
  // Both edges are inclusive: kThursday and kEnd are active. From kEnd + 1 the reply already shows
  // the event 7 * 86400 seconds later, and it stays inactive up to the last second before that
  // start.
  const Case cases[] = {
      {"the start", kThursday, kThursday, kEnd, true},
      {"mid-week", kInsideEvent, kThursday, kEnd, true},
      {"the last second", kEnd, kThursday, kEnd, true},
      {"after the end", kEnd + 1, kThursday + 7 * 86400, kEnd + 7 * 86400, false},
      {"a second before the next start", kThursday + 7 * 86400 - 1, kThursday + 7 * 86400, kEnd + 7 * 86400, false},
  };
  for (const auto& c : cases) {
    // The server's clock function reads this atomic from its own threads, so the new time holds
    // for the next request.
    server.now = c.now;
    // No session needed.
    auto status = server.Send<EventStatusResponse>(EventStatusRequest{});
    ASSERT_EQ(status.error, BackendError::Ok) << c.when;
    EXPECT_EQ(status.startTime, c.start) << c.when;
    EXPECT_EQ(status.endTime, c.end) << c.when;
    EXPECT_EQ(status.serverTime, c.now) << c.when;
    EXPECT_EQ(status.IsEventActive(), c.active) << c.when;
    EXPECT_EQ(status.minVersion, 1);
  }
}

// Compares definitions by their English name, asking for the same week once from a neighbouring
// week and once from within it.
TEST(ServerEventSchedule, DefinitionsTakeTurnsWeekByWeek) {
  TestServer server;
  // Sets the clock, logs in and fetches one definition. timeType is -1 for the previous event, 0
  // for the current one and 1 for the next. Logging in on each call means no session has to last
  // across the weeks the clock jumps.
  auto nameAt = [&](int64_t now, int timeType) {
    server.now = now;
    BackendSessionToken token = server.Login("device-a");
    FetchEventDataRequest r;
    r.timeType = timeType;
    r.clientVersion = 1;
    auto reply = server.Send<FetchEventDataResponse>(TestServer::With(token, r));
    EXPECT_EQ(reply.error, BackendError::Ok);
    return reply.eventData.GetLocalizedName("en");
  };
  std::string current = nameAt(kInsideEvent, 0);
  EXPECT_FALSE(current.empty());
  // What is next today must be current in seven days, and the line below checks the same
  // backwards.
  EXPECT_EQ(nameAt(kInsideEvent, 1), nameAt(kInsideEvent + 7 * 86400, 0));
  EXPECT_EQ(nameAt(kInsideEvent, -1), nameAt(kInsideEvent - 7 * 86400, 0));
  // Without this check, a schedule that always gave the same definition would pass the equalities
  // around it.
  EXPECT_NE(nameAt(kInsideEvent, 1), current);
  EXPECT_EQ(nameAt(kInsideEvent + 4 * 7 * 86400, 0), current) << "four definitions take turns";
  // Between two events, the current one is the next to start.
  EXPECT_EQ(nameAt(kEnd + 60, 0), nameAt(kInsideEvent + 7 * 86400, 0));
}

// Loads the schedule file directly, without a server, and checks the week it yields against the
// hours in which the client asks for no leaderboard.
TEST(ServerEventSchedule, TheShippedScheduleEndsBeforeTheMaintenanceWindow) {
  const char* content = std::getenv("TREADFIRE_CONTENT_DIR");
  server::EventSchedule schedule;
  server::DataProblems problems;
  // On failure the first problem is printed. The empty check keeps problems[0] from being read
  // when the loader reported none.
  ASSERT_TRUE(server::EventSchedule::Load(std::string(content ? content : "data") + "/events.json", schedule, problems))
      << (problems.empty() ? "" : problems[0].ToString());
  server::EventWeek week = schedule.WeekAt(kInsideEvent);
  // The client fetches no leaderboard from Tuesday 23:59 to Thursday 00:00 UTC.
  int64_t tuesday2359 = kThursday + 5 * 86400 + 23 * 3600 + 59 * 60;
  // With the event ending on Tuesday at 21:00, this leaves 2 hours and 59 minutes before the
  // window opens.
  EXPECT_LT(week.endTime, tuesday2359);
  // The right side is the previous Tuesday 23:59 plus one day, so Wednesday 23:59. A start on
  // Thursday at 00:00 lies one minute after it and passes.
  EXPECT_GE(week.startTime, tuesday2359 - 7 * 86400 + 86400);
}

TEST(ServerEventSchedule, BrokenDefinitionsAreReportedWithTheirPath) {
  testing_support::TempDir dir;
  struct Case {
    const char* text;
    const char* path;
  };
  // The first text is refused for its day alone. The later ones are complete apart from one value.
  // A duration of 168 hours is a whole week and would leave no gap before the next start. A reward
  // that needs 16 wins is refused too.
  const Case cases[] = {
      {R"({"startDay": 9})", "/startDay"},
      {R"({"startDay": 4, "startHour": 0, "durationHours": 168, "minVersion": 1, "minVersionString": "1", "events": []})",
       "/durationHours"},
      {R"({"startDay": 4, "startHour": 0, "durationHours": 10, "minVersion": 1, "minVersionString": "1",
           "events": [{"eventName": [{"lang": "en", "trans": "X"}], "type": 1, "iconType": 0, "version": 1,
                       "versionString": "1", "versusMode": 3, "endRewards": [], "progressRewards": [],
                       "vipProgressRewards": []}]})",
       "/events/0/versusMode"},
      {R"({"startDay": 4, "startHour": 0, "durationHours": 10, "minVersion": 1, "minVersionString": "1",
           "events": [{"eventName": [{"lang": "en", "trans": "X"}], "type": 1, "iconType": 0, "version": 1,
                       "versionString": "1", "versusMode": 1, "endRewards": [],
                       "progressRewards": [{"id": "a", "type": 0, "rarity": 1, "amount": 5, "data": "",
                                            "winsRequired": 16}],
                       "vipProgressRewards": []}]})",
       "/events/0/progressRewards/0/winsRequired"},
  };
  for (const auto& c : cases) {
    std::string path = dir.path() + "/events.json";
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before Load opens the file.
    std::ofstream(path) << c.text;
    server::EventSchedule schedule;
    server::DataProblems problems;
    EXPECT_FALSE(server::EventSchedule::Load(path, schedule, problems)) << c.text;
    bool found = false;
    // Any of the reported problems may match, because a text such as the first, which lacks most
    // fields, can give several.
    for (const auto& p : problems) found = found || p.path == c.path;
    EXPECT_TRUE(found) << "expected a problem at " << c.path;
  }
}

// Posts one battle result for the session: 1 is a win, 0 neither a win nor a loss, -1 a loss. The
// name is a parameter because the standings test tells its players apart by it.
PostEventResultResponse Result(TestServer& server, const BackendSessionToken& token, int result,
                               const std::string& name = "P") {
  PostEventResultRequest r;
  r.result = result;
  r.challenge.name = name;
  return server.Send<PostEventResultResponse>(TestServer::With(token, r));
}

// Without the starters in the standings and the standing mails: only what the test's
// players do counts.
void PlayersOnly(server::ServerOptions& o) {
  // The starters would take places in the list and shift the expected positions.
  o.starterStandings = false;
  // Standing mails would add to the mailbox counts, which are meant to hold the run's rewards
  // only.
  o.standingMail = false;
}

// Follows one run from its first result through its end, its reward mails and the claim, up to the
// start of a new run.
TEST(ServerEventRuns, ARunCountsUntilThreeLossesAndThenMailsItsRewards) {
  TestServer server(PlayersOnly);
  BackendSessionToken token = server.Login("device-a");
  auto first = server.Send<FetchActiveRunResponse>(TestServer::With<FetchActiveRunRequest>(token));
  EXPECT_EQ(first.error, BackendError::Ok);
  // No start request was sent before this, yet the run is there and accepts results.
  EXPECT_EQ(first.lossCount, 0) << "the first run is free";

  struct Step {
    int result;
    int wins, losses, streak, rewardsClaimed;
  };
  // Result 0 changes neither wins nor losses but resets the streak from 3 to 0. The win after the
  // first loss starts the streak again at 1. rewardsClaimed stays 0 until the third loss and then
  // jumps to 4, the run's win count. It is not a count of mails, as the fifteen-win test shows.
  const Step steps[] = {{1, 1, 0, 1, 0}, {1, 2, 0, 2, 0}, {1, 3, 0, 3, 0}, {0, 3, 0, 0, 0},
                        {-1, 3, 1, 0, 0}, {1, 4, 1, 1, 0}, {-1, 4, 2, 0, 0}, {-1, 4, 3, 0, 4}};
  for (const auto& s : steps) {
    auto reply = Result(server, token, s.result);
    ASSERT_EQ(reply.error, BackendError::Ok);
    EXPECT_EQ(reply.winCount, s.wins);
    EXPECT_EQ(reply.lossCount, s.losses);
    EXPECT_EQ(reply.winStreak, s.streak);
    EXPECT_EQ(reply.rewardsClaimed, s.rewardsClaimed);
  }
  // A win is refused like any other result once three losses are reached, so the counts are final
  // when the rewards are mailed.
  EXPECT_EQ(Result(server, token, 1).error, BackendError::InvalidRequest) << "the run is over";

  // Rewards at 1 and 3 wins, in both rows, matched by the definition's reward ids.
  FetchMailboxRequest all;
  all.all = true;
  auto mail = server.Send<FetchMailboxResponse>(TestServer::With(token, all));
  ASSERT_EQ(mail.mailbox.size(), 4u);
  FetchEventDataRequest current;
  current.clientVersion = 1;
  auto def = server.Send<FetchEventDataResponse>(TestServer::With(token, current)).eventData;
  for (const Mail& m : mail.mailbox) {
    EXPECT_EQ(m.mailType, 0);
    bool known = false;
    // For the first row the mail's data must also hold the wins the reward needed, as text.
    // Rewards of the VIP row are matched by id alone.
    for (const auto& r : def.progressRewards) known = known || (r.id == m.reward.id && std::to_string(r.winsRequired) == m.reward.data);
    for (const auto& r : def.vipProgressRewards) known = known || r.id == m.reward.id;
    EXPECT_TRUE(known) << m.reward.id;
  }

  // One claim takes them all, once.
  ClaimEventRewardsRequest claim;
  // The flag makes the claim cover the VIP row too, so that the mailbox in the reply ends up
  // empty.
  claim.isVip = true;
  auto claimed = server.Send<ClaimEventRewardsResponse>(TestServer::With(token, claim));
  EXPECT_EQ(claimed.error, BackendError::Ok);
  EXPECT_TRUE(claimed.mailbox.empty());
  EXPECT_EQ(server.Send<ClaimEventRewardsResponse>(TestServer::With(token, claim)).error, BackendError::DataNotFound);
  auto run = server.Send<FetchActiveRunResponse>(TestServer::With<FetchActiveRunRequest>(token));
  // The run had 4 wins and 4 reward mails, so this number fits either way of counting.
  EXPECT_EQ(run.vipRewardsClaimed, 4);

  // A new run starts from zero.
  ASSERT_EQ(server.Send<BackendResponse>(TestServer::With<StartEventRequest>(token)).error, BackendError::Ok);
  run = server.Send<FetchActiveRunResponse>(TestServer::With<FetchActiveRunRequest>(token));
  // None of the four counters goes below zero, so a sum of 0 means that each of them was reset.
  EXPECT_EQ(run.winCount + run.lossCount + run.rewardsClaimed + run.vipRewardsClaimed, 0);
}

// Wins fifteen times without a loss, which hands out the rewards while the run is still open.
TEST(ServerEventRuns, FifteenWinsHandOutEveryProgressRewardAndTheRunGoesOn) {
  TestServer server(PlayersOnly);
  BackendSessionToken token = server.Login("device-a");
  PostEventResultResponse reply;
  for (int i = 0; i < 15; ++i) reply = Result(server, token, 1);
  // Here the number is clearly the win count reached and not the number of rewards, since only 14
  // mails are sent.
  EXPECT_EQ(reply.rewardsClaimed, 15);
  reply = Result(server, token, 1);
  EXPECT_EQ(reply.winCount, 16);
  // The sixteenth win still counts as a win, but rewardsClaimed stays at 15.
  EXPECT_EQ(reply.rewardsClaimed, 15);
  FetchMailboxRequest all;
  all.all = true;
  // Fetched after the sixteenth win, so it also shows that the extra win mailed nothing more.
  EXPECT_EQ(server.Send<FetchMailboxResponse>(TestServer::With(token, all)).mailbox.size(), 14u)
      << "seven rewards in each row";
}

// Ann and Cid both reach five wins and Ben two. The test checks the order, Ben's surroundings in
// the list and the mail he gets after the event.
TEST(ServerEventRuns, StandingsRankTheBestRunAndEndWithPlacementMail) {
  TestServer server(PlayersOnly);
  BackendSessionToken a = server.Login("a"), b = server.Login("b"), c = server.Login("c");
  for (int i = 0; i < 5; ++i) Result(server, a, 1, "Ann");
  for (int i = 0; i < 2; ++i) Result(server, b, 1, "Ben");
  // Moves the clock so that Cid's five wins are later than Ann's. The tie then goes to the one who
  // got there first, whatever their order of login.
  server.now += 60;
  for (int i = 0; i < 5; ++i) Result(server, c, 1, "Cid");  // ties with Ann, later
  auto board = server.Send<FetchLeaderboardResponse>(TestServer::With<FetchLeaderboardRequest>(b));
  ASSERT_EQ(board.error, BackendError::Ok);
  ASSERT_EQ(board.topPlayers.size(), 3u);
  EXPECT_EQ(board.topPlayers[0].name, "Ann");
  EXPECT_EQ(board.topPlayers[1].name, "Cid");
  EXPECT_EQ(board.topPlayers[2].name, "Ben");
  EXPECT_EQ(board.topPlayers[2].position, 3);
  EXPECT_EQ(board.selfPosition, 3);
  // There are always three entries here: the one above, the player and the one below. Ben is last,
  // so the slot below him is null instead of being left out.
  ASSERT_EQ(board.aroundSelf.size(), 3u);
  EXPECT_EQ(board.aroundSelf[0].name, "Cid");
  EXPECT_EQ(board.aroundSelf[1].name, "Ben");
  EXPECT_TRUE(board.aroundSelf[2].IsNull());
  // Ann and Cid both have five wins in a row, so only the count is compared and not the name.
  EXPECT_EQ(board.topStreak.winCount, 5);
  EXPECT_EQ(board.topDaily.winCount, 5);

  auto fresh = server.Send<FetchLeaderboardResponse>(TestServer::With<FetchLeaderboardRequest>(server.Login("d")));
  // Position 0 means that the player has no result and no place in the list.
  EXPECT_EQ(fresh.selfPosition, 0);

  // After the end: no more results, and the mailbox brings the placement reward with the
  // place as its data.
  server.now = kEnd + 10;
  // Ann has no losses and her run is still open, so it is the end of the event that refuses this
  // result.
  EXPECT_EQ(Result(server, a, 1).error, BackendError::InvalidRequest);
  auto mail = server.Send<FetchMailboxResponse>(TestServer::With<FetchMailboxRequest>(b));
  bool placement = false;
  // Kind 1 is the placement mail and its data is the place as text: Ben was third. The loop
  // accepts it anywhere, as his progress rewards may lie in the same mailbox.
  for (const Mail& m : mail.mailbox) placement = placement || (m.mailType == 1 && m.reward.data == "3");
  EXPECT_TRUE(placement);
  size_t count = mail.mailbox.size();
  // A second fetch after the end must find the placement already delivered and leave the count as
  // it was.
  EXPECT_EQ(server.Send<FetchMailboxResponse>(TestServer::With<FetchMailboxRequest>(b)).mailbox.size(), count)
      << "placement rewards come once";
}

// One win and three losses end the run with the reward at 1 win in both rows, hence two mails.
TEST(ServerMailbox, AMailIsClaimedOnceByItsOwner) {
  TestServer server(PlayersOnly);
  BackendSessionToken token = server.Login("device-a");
  Result(server, token, 1);
  for (int i = 0; i < 3; ++i) Result(server, token, -1);
  auto mail = server.Send<FetchMailboxResponse>(TestServer::With<FetchMailboxRequest>(token));
  ASSERT_EQ(mail.mailbox.size(), 2u);
  ClaimMailboxItemRequest claim;
  claim.id = mail.mailbox[0].mailId;
  claim.silent = false;
  auto first = server.Send<ClaimMailboxItemResponse>(TestServer::With(token, claim));
  EXPECT_EQ(first.error, BackendError::Ok);
  ASSERT_EQ(first.mailbox.size(), 1u);
  // The reply to a claim that is not silent carries the mailbox after the claim, so the one mail
  // left must be the other of the two.
  EXPECT_EQ(first.mailbox[0].mailId, mail.mailbox[1].mailId);
  EXPECT_EQ(server.Send<ClaimMailboxItemResponse>(TestServer::With(token, claim)).error, BackendError::DataNotFound);
  claim.id = "";
  // An empty id is looked up like any unknown one. It must not be taken as a request for whatever
  // mail remains.
  EXPECT_EQ(server.Send<ClaimMailboxItemResponse>(TestServer::With(token, claim)).error, BackendError::DataNotFound);
}

}  // namespace
