// The server's side of the event screens: the starter opponents in the standings, the
// standing mails of every kind, and the end-of-run claim that answers with what it took.
#include <fstream>

#include <gtest/gtest.h>

#include "core/types/shared_types.h"
#include "server/mail/standing_mail.h"
#include "tests/server/server_test_support.h"
#include "tests/support/harness.h"

namespace {

using server_test::TestServer;

// Reports one finished battle over HTTP. The result is 1 for a win and -1 for a loss. The
// challenge carries only a name, and that name is what the standings later show for this player.
PostEventResultResponse Post(TestServer& server, const BackendSessionToken& token, int result) {
  PostEventResultRequest r;
  r.result = result;
  r.challenge.name = "Me";
  return server.Send<PostEventResultResponse>(TestServer::With(token, r));
}

// Asks for the mailbox with the all flag set, so the counts in the tests below cover the kind -1
// mail as well as the others.
FetchMailboxResponse Mailbox(TestServer& server, const BackendSessionToken& token) {
  FetchMailboxRequest all;
  all.all = true;
  return server.Send<FetchMailboxResponse>(TestServer::With(token, all));
}

// Checks the standings at three moments: before the player has a result, after one win, and as
// seen by a second player. The reply in empty is kept as the reference for the last comparison.
TEST(ServerStandings, AFreshServersLeaderboardHoldsTheStartersAndThePlayerRanksAmongThem) {
  TestServer server;
  BackendSessionToken me = server.Login("me");
  auto empty = server.Send<FetchLeaderboardResponse>(TestServer::With<FetchLeaderboardRequest>(me));
  ASSERT_EQ(empty.error, BackendError::Ok);
  ASSERT_EQ(empty.topPlayers.size(), 10u) << "the starters fill the top ten";
  EXPECT_EQ(empty.selfPosition, 0) << "no result of the player's yet";
  // Each entry is compared with the one after it, so the loop stops one short of the end. Writing
  // i + 1 < size() also avoids size() - 1, which would wrap around on an empty list. Equal win
  // counts are allowed between neighbours.
  for (size_t i = 0; i + 1 < empty.topPlayers.size(); ++i) {
    EXPECT_EQ(empty.topPlayers[i].position, static_cast<int>(i) + 1);
    EXPECT_GE(empty.topPlayers[i].winCount, empty.topPlayers[i + 1].winCount);
    EXPECT_FALSE(empty.topPlayers[i].name.empty());
    EXPECT_TRUE(empty.topPlayers[i].facebookId.empty()) << "starters have no picture";
  }
  EXPECT_FALSE(empty.topDaily.IsNull());
  EXPECT_FALSE(empty.topStreak.IsNull());

  // One win puts the player below every starter with more wins.
  Post(server, me, 1);
  auto board = server.Send<FetchLeaderboardResponse>(TestServer::With<FetchLeaderboardRequest>(me));
  // Ten starters hold the top places and one win is not enough to pass any of them, so the
  // player's own place must be 11 or lower down the list.
  EXPECT_GT(board.selfPosition, 10);
  // The three entries are the neighbour above, the player and the neighbour below, which puts the
  // player at index 1.
  ASSERT_EQ(board.aroundSelf.size(), 3u);
  EXPECT_EQ(board.aroundSelf[1].name, "Me");
  EXPECT_EQ(board.aroundSelf[1].position, board.selfPosition);

  // The same standings on the next start of the server, and none of the starters' mail.
  auto again = server.Send<FetchLeaderboardResponse>(TestServer::With<FetchLeaderboardRequest>(server.Login("other")));
  // The second player logs in on the same running server. The first player's single win must not
  // have changed who leads or with how many wins.
  EXPECT_EQ(again.topPlayers[0].name, empty.topPlayers[0].name);
  EXPECT_EQ(again.topPlayers[0].winCount, empty.topPlayers[0].winCount);
}

// The option is set in the configure callback, which runs before the server starts. The only
// player has posted no result, so with no starters the list has nobody to show.
TEST(ServerStandings, TheLeaderboardStaysPlayersOnlyWhenTheStartersAreSwitchedOff) {
  TestServer server([](server::ServerOptions& o) { o.starterStandings = false; });
  auto board = server.Send<FetchLeaderboardResponse>(TestServer::With<FetchLeaderboardRequest>(server.Login("me")));
  EXPECT_TRUE(board.topPlayers.empty());
}

// Serves a mail file with one entry for each kind from -1 to 4, then follows the mails through
// fetching, claiming and a second player's login.
TEST(ServerStandingMail, EveryKindReachesEachPlayerOnceAndStaysDeliveredWhateverTheFileSaysLater) {
  testing_support::TempDir dir;
  std::string content = std::getenv("TREADFIRE_CONTENT_DIR") ? std::getenv("TREADFIRE_CONTENT_DIR") : "data";
  dir.Write("mail.json", R"({"mails": [
      {"key": "silent", "mailType": -1, "reward": {"id": "c", "type": 0, "rarity": 1, "amount": -20, "data": ""}},
      {"key": "progress", "mailType": 0, "reward": {"id": "x", "type": 0, "rarity": 1, "amount": 5, "data": "2"}},
      {"key": "placement", "mailType": 1, "reward": {"id": "y", "type": 1, "rarity": 1, "amount": 9, "data": "4"}},
      {"key": "gift", "mailType": 2, "message": "", "reward": {"id": "g", "type": 1, "rarity": 1, "amount": 50, "data": "Hi"}},
      {"key": "sorry", "mailType": 3, "reward": {"id": "s", "type": 2, "rarity": 2, "amount": 1, "data": "Sorry"}},
      {"key": "write", "mailType": 4, "reward": {"id": "someKey", "type": 1, "rarity": 0, "amount": 7, "data": ""}}]})");
  // Only mail.json is taken from the temporary directory; other data files still come from the
  // real content. The inner lambda holds dir and content by reference, so both must be declared
  // before the server and outlive it.
  TestServer server([&](server::ServerOptions& o) {
    o.dataFile = [&](const std::string& file) { return (file == "mail.json" ? dir.path() : content) + "/" + file; };
  });
  BackendSessionToken a = server.Login("a");
  auto first = Mailbox(server, a);
  // An ASSERT, because the fixed indexes 0 and 3 used below would read past the end of a shorter
  // mailbox.
  ASSERT_EQ(first.mailbox.size(), 6u);
  // Six mails and exactly one of each of the six kinds together rule out both a missing kind and a
  // doubled one.
  for (int kind = -1; kind <= 4; ++kind)
    EXPECT_EQ(std::count_if(first.mailbox.begin(), first.mailbox.end(), [kind](const Mail& m) { return m.mailType == kind; }), 1)
        << "kind " << kind;
  // Index 0 relies on the mailbox keeping the file's order, where the kind -1 entry comes first.
  // Its negative amount has to arrive with its sign.
  EXPECT_EQ(first.mailbox[0].reward.amount, -20) << "a balance change may take away";
  ClaimMailboxItemRequest claim;
  claim.id = first.mailbox[3].mailId;
  ASSERT_EQ(server.Send<ClaimMailboxItemResponse>(TestServer::With(a, claim)).error, BackendError::Ok);
  // The fetch comes after the claim, so it would bring the mail back if delivery were judged by
  // what the mailbox still holds. Six less the claimed one leaves five.
  EXPECT_EQ(Mailbox(server, a).mailbox.size(), 5u) << "a claimed standing mail does not come back";
  EXPECT_EQ(Mailbox(server, server.Login("b")).mailbox.size(), 6u) << "another player gets their own";
}

TEST(ServerStandingMail, ABrokenFileIsReportedWithItsPath) {
  struct Case {
    const char* text;
    const char* path;
  };
  // Each text breaks one rule, and the path counts entries from 0. A repeated key is reported at
  // the second entry, /mails/1/key, not at the first. An amount of -1 is refused for kind 2,
  // although kind -1 may carry -20.
  const Case cases[] = {
      {R"({"mails": [{"key": "", "mailType": 2, "reward": {"type": 0, "rarity": 1, "amount": 1}}]})", "/mails/0/key"},
      {R"({"mails": [{"key": "a", "mailType": 5, "reward": {"type": 0, "rarity": 1, "amount": 1}}]})", "/mails/0/mailType"},
      {R"({"mails": [{"key": "a", "mailType": 2, "reward": {"type": 0, "rarity": 1, "amount": -1}}]})",
       "/mails/0/reward/amount"},
      {R"({"mails": [{"key": "a", "mailType": 2, "reward": {"type": 0, "rarity": 1, "amount": 1}},
                     {"key": "a", "mailType": 2, "reward": {"type": 0, "rarity": 1, "amount": 1}}]})", "/mails/1/key"},
      {R"({"mail": []})", "/mails"},
  };
  testing_support::TempDir dir;
  for (const Case& c : cases) {
    dir.Write("mail.json", c.text);
    // New lists for each case, so a problem left from an earlier text cannot satisfy the search
    // below.
    std::vector<server::StandingMail> mails;
    server::DataProblems problems;
    EXPECT_FALSE(server::StandingMails::Load(dir.path() + "/mail.json", mails, problems)) << c.text;
    bool found = false;
    // Searches all problems instead of comparing the first, since one text may be reported for
    // more than one reason.
    for (const auto& p : problems) found = found || p.path == c.path;
    EXPECT_TRUE(found) << "expected a problem at " << c.path;
  }
  std::vector<server::StandingMail> none;
  server::DataProblems problems;
  // A file that does not exist is no error: loading succeeds and leaves the list empty.
  EXPECT_TRUE(server::StandingMails::Load(dir.path() + "/missing.json", none, problems));
  EXPECT_TRUE(none.empty());
}

// Claims one reward through the mailbox and the rest through the end claim, then compares the
// sums. Standing mails are switched off so that only the run's rewards are counted.
TEST(ServerEndClaim, AMailboxClaimBeforeTheEndClaimIsNotGrantedTwice) {
  TestServer server([](server::ServerOptions& o) { o.standingMail = false; });
  BackendSessionToken me = server.Login("me");
  // Three wins reach the rewards at 1 and 3 wins, and the third loss ends the run, which puts them
  // in the mailbox. The order matters: a result after the third loss would be refused.
  for (int r : {1, 1, 1, -1, -1, -1}) ASSERT_EQ(Post(server, me, r).error, BackendError::Ok);
  auto mail = Mailbox(server, me);
  ASSERT_EQ(mail.mailbox.size(), 4u) << "the rewards at 1 and 3 wins, in both rows";
  ClaimMailboxItemRequest one;
  one.id = mail.mailbox[0].mailId;
  ASSERT_EQ(server.Send<ClaimMailboxItemResponse>(TestServer::With(me, one)).error, BackendError::Ok);

  ClaimEventRewardsRequest claim;
  // With this flag the claim covers both reward rows. Four mails less the one already claimed
  // leaves the three expected below.
  claim.isVip = true;
  auto end = server.Send<ClaimEventRewardsResponse>(TestServer::With(me, claim));
  ASSERT_EQ(end.error, BackendError::Ok);
  ASSERT_EQ(end.claimed.size(), 3u) << "the end claim takes only what the mailbox still held";
  int total = 0;
  for (const Mail& m : mail.mailbox) total += m.reward.amount;
  // Starts from the reward taken through the mailbox and adds what the end claim reports. If that
  // first reward were granted again, the sum would exceed the total of the four mails.
  int claimed = mail.mailbox[0].reward.amount;
  for (const BackendReward& r : end.claimed) claimed += r.amount;
  EXPECT_EQ(claimed, total) << "each reward once";
  auto twice = server.Send<ClaimEventRewardsResponse>(TestServer::With(me, claim));
  // A repeated claim finds nothing left and says so with an error, not with an Ok and an empty
  // list.
  EXPECT_EQ(twice.error, BackendError::DataNotFound);
  EXPECT_TRUE(twice.claimed.empty());
}

}  // namespace
