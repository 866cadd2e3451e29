// Arena opponents: a fresh server has opponents near every rating for one against one
// and two against two; posted records are served to other players, never to their
// owner, inside the catalogue's bounds.
#include <gtest/gtest.h>

#include <set>

#include "tests/server/server_test_support.h"

namespace {

using server_test::TestServer;

// Sends typed requests to a test server under a player's session token and checks the opponents
// that come back. Each test has a server of its own, so records posted in one cannot turn up in
// another. Opponents are drawn from several candidates, so the tests check ranges, repeat the
// request or fix the seed instead of expecting one certain opponent. The ids here are the tanks a
// reply may name, and a new tank in the pool has to be added to them.
const std::set<std::string> kTanks = {"tank0", "tank1", "tank2", "tank3", "tank4",
                                      "tank5", "tank6", "tank7", "tank8", "tank9"};

TEST(ServerArenaPool, AFreshServerHasOpponentsNearEveryRating) {
  TestServer server;
  BackendSessionToken token = server.Login("device-a");
  struct Case {
    int rating;
    int expectedNear;  // the rating the opponents are matched to (requests cap at 999)
  };
  // Requests outside the range are moved to its nearest end: 1500 is matched as 999 and -20 as 0.
  // With the tolerance of 100 used below, a request for 1500 must bring an opponent rated at least
  // 899.
  const Case cases[] = {{0, 0}, {250, 250}, {500, 500}, {999, 999}, {1500, 999}, {-20, 0}};
  for (const auto& c : cases) {
    ChallengeRequest one;
    one.rating = c.rating;
    auto single = server.Send<ChallengeResponse>(TestServer::With(token, one));
    ASSERT_EQ(single.error, BackendError::Ok) << c.rating;
    EXPECT_LE(std::abs(single.payload.rating - c.expectedNear), 100) << c.rating;
    EXPECT_TRUE(kTanks.count(single.payload.tankId)) << single.payload.tankId;
    EXPECT_GE(single.payload.tankLevel, 1);
    EXPECT_FALSE(single.payload.name.empty());

    MultiChallengeRequest multi;
    multi.rating = c.rating;
    multi.count = 3;
    auto three = server.Send<MultiChallengeResponse>(TestServer::With(token, multi));
    ASSERT_EQ(three.error, BackendError::Ok) << c.rating;
    // Stops here on a wrong count, because the loop below would pass without checking anything if
    // the list were empty.
    ASSERT_EQ(three.payload.size(), 3u) << c.rating;
    for (const auto& r : three.payload) {
      EXPECT_LE(std::abs(r.rating - c.expectedNear), 100) << c.rating;
      EXPECT_TRUE(kTanks.count(r.tankId)) << r.tankId;
      EXPECT_GE(r.boosterLevel, 0);
      // The same upper limit to which a posted booster level of 99 is brought down in a later
      // test.
      EXPECT_LE(r.boosterLevel, 14);
    }
  }
}

// The draw among the nearest opponents follows the server's opponent seed: two servers
// with one seed hand one player the same opponents, ask after ask.
TEST(ServerArenaPool, OneOpponentSeedDrawsTheSameOpponents) {
  // Builds a new server on each call, so every sequence starts from the seed and not from where an
  // earlier one stopped.
  auto draws = [](uint64_t seed) {
    TestServer server([seed](server::ServerOptions& o) { o.opponentSeed = seed; });
    BackendSessionToken token = server.Login("device-a");
    std::vector<std::string> names;
    for (int ask = 0; ask < 4; ++ask) {
      MultiChallengeRequest multi;
      multi.rating = 300;
      multi.count = 3;
      for (const auto& r : server.Send<MultiChallengeResponse>(TestServer::With(token, multi)).payload)
        names.push_back(r.name);
      ChallengeRequest one;
      one.rating = 300;
      names.push_back(server.Send<ChallengeResponse>(TestServer::With(token, one)).payload.name);
    }
    return names;
  };
  std::vector<std::string> first = draws(11);
  // Four rounds of three opponents and one more make 16 names; this also rules out two empty lists
  // comparing as equal.
  EXPECT_EQ(first.size(), 16u);
  EXPECT_EQ(draws(11), first);
  EXPECT_NE(draws(12), first) << "another seed draws others";
}

TEST(ServerArenaPool, StarterTanksGrowWithTheRating) {
  TestServer server;
  BackendSessionToken token = server.Login("device-a");
  auto averageLevel = [&](int rating) {
    MultiChallengeRequest multi;
    multi.rating = rating;
    // An average over eight opponents keeps a single unusual draw from deciding the comparison.
    multi.count = 8;
    auto reply = server.Send<MultiChallengeResponse>(TestServer::With(token, multi));
    double sum = 0;
    for (const auto& r : reply.payload) sum += r.tankLevel;
    // An empty reply counts as 0.0, which avoids a division by zero.
    return reply.payload.empty() ? 0.0 : sum / static_cast<double>(reply.payload.size());
  };
  EXPECT_LT(averageLevel(20), averageLevel(950));
}

TEST(ServerArenaPool, APostedRecordIsServedToOthersButNotToItsOwner) {
  TestServer server;
  BackendSessionToken alice = server.Login("alice");
  BackendSessionToken bob = server.Login("bob");
  PostChallengeRequest post;
  post.payload.name = "Alice";
  post.payload.tankId = "tank7";
  post.payload.tankLevel = 5;
  post.payload.boosterId = "napalm";
  post.payload.rating = 4321;  // brought into range: the pool's ratings stop at 999
  post.payload.actualRating = 4321;
  // Values out of range are corrected and the post still succeeds: skin 9 is served as 2, booster
  // level 99 as 14, and the malformed country code as an empty string. The actual rating alone
  // keeps its 4321.
  post.payload.skin = 9;
  post.payload.boosterLevel = 99;
  post.payload.countryCode = "not a code";
  post.payload.isVip = true;
  post.versusMode = 1;
  ASSERT_EQ(server.Send<PostChallengeResponse>(TestServer::With(alice, post)).error, BackendError::Ok);
  EXPECT_NE(server.log.find("brought into range"), std::string::npos);

  bool bobMetAlice = false;
  // A request returns one of several candidates, so Alice's record need not come first. Forty
  // tries give it ample chance, and the loop ends once it has been met.
  for (int i = 0; i < 40 && !bobMetAlice; ++i) {
    ChallengeRequest ask;
    ask.rating = 999;
    auto reply = server.Send<ChallengeResponse>(TestServer::With(bob, ask));
    if (reply.payload.name != "Alice") continue;
    bobMetAlice = true;
    EXPECT_EQ(reply.payload.tankId, "tank7");
    EXPECT_EQ(reply.payload.rating, 999);
    EXPECT_EQ(reply.payload.actualRating, 4321);
    EXPECT_EQ(reply.payload.skin, 2);
    EXPECT_EQ(reply.payload.boosterLevel, 14);
    EXPECT_EQ(reply.payload.countryCode, "");
    EXPECT_TRUE(reply.payload.isVip);
  }
  EXPECT_TRUE(bobMetAlice) << "a posted record near the asked rating is one of the candidates";
  // Twenty requests for eight opponents, at the very rating her record was stored under, would be
  // very likely to show it if it were served to her.
  for (int i = 0; i < 20; ++i) {
    MultiChallengeRequest ask;
    ask.rating = 999;
    ask.count = 8;
    for (const auto& r : server.Send<MultiChallengeResponse>(TestServer::With(alice, ask)).payload)
      EXPECT_NE(r.name, "Alice") << "a player never meets their own record";
  }
}

TEST(ServerArenaPool, EventOpponentsFollowTheEventsMode) {
  TestServer server;
  BackendSessionToken token = server.Login("device-a");
  // The week of 2026-01-08 runs the fourth event of data/events.json (two against two);
  // the week before, the third (one against one).
  struct Case {
    int64_t now;
    size_t count;
  };
  // Time is in seconds, so 7 * 86400 goes back 604800 seconds, exactly one week.
  const Case cases[] = {{server_test::kInsideEvent, 3}, {server_test::kInsideEvent - 7 * 86400, 1}};
  for (const auto& c : cases) {
    // Set before both requests, so the event data and the opponents are answered for the same
    // week.
    server.now = c.now;
    FetchEventDataRequest current;
    current.clientVersion = 1;
    auto data = server.Send<FetchEventDataResponse>(TestServer::With(token, current));
    ASSERT_EQ(data.error, BackendError::Ok);
    EXPECT_EQ(data.eventData.versusMode, c.count == 3 ? 2 : 1);
    EventOpponentRequest ask;
    ask.powerLevel = 12;
    auto reply = server.Send<EventOpponentResponse>(TestServer::With(token, ask));
    ASSERT_EQ(reply.error, BackendError::Ok);
    ASSERT_EQ(reply.payload.size(), c.count);
    for (const auto& r : reply.payload) {
      // A tank level counts double: tank level 4 with booster level 4 gives 4 + 2 * 4 = 12, the
      // level asked for. The tolerance below admits 6 to 18.
      EXPECT_EQ(r.powerLevel, r.boosterLevel + 2 * r.tankLevel);
      EXPECT_LE(std::abs(r.powerLevel - 12), 6);
    }
  }
}

}  // namespace
