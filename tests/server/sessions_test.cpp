// Logins, tokens and their expiry, and that a token reaches only its own player.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "server/auth/sessions.h"
#include "server/auth/sha256.h"
#include "services/messages/token_expiry.h"
#include "tests/server/server_test_support.h"
#include "tests/support/harness.h"

namespace {

using server_test::TestServer;

// Checks what a login hands out and what its token then opens, by driving a TestServer in the test
// process. Login returns a session token, With puts that token into a request, and Send returns
// the decoded reply and, if asked, the HTTP status. Time comes from server.now, which a test moves
// by hand, so expiry needs no waiting. Tests that use a server build their own, so players, mails
// and saves don't carry over from one test to the next.
TEST(ServerSessions, Sha256MatchesKnownDigests) {
  struct Case {
    std::string input, digest;
  };
  // The lengths exercise the padding, which adds at least 9 bytes and fills up 64-byte blocks. The
  // 56-byte input makes 56 + 9 = 65, so it spills into a second block. The 1000-byte input fills
  // 15 blocks (960 bytes) and leaves 40 for a padded sixteenth.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const auto& c : cases) EXPECT_EQ(server::Sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
}

TEST(ServerSessions, DeviceLoginFindsTheSamePlayerWithAFreshToken) {
  TestServer server;
  bool newUser = false;
  std::string firstId, secondId;
  BackendSessionToken first = server.Login("device-a", &newUser, &firstId);
  EXPECT_TRUE(newUser);
  EXPECT_EQ(first.token.size(), 64u);
  EXPECT_EQ(first.sequence, 1u);
  // The exact match holds because the test's clock stands still between the login and this check;
  // 14 * 86400 is fourteen days in seconds.
  EXPECT_EQ(first.expirationTimeUtc, wire::FormatExpiry(server.now + 14 * 86400));
  EXPECT_EQ(firstId.size(), 8u);

  BackendSessionToken second = server.Login("device-a", &newUser, &secondId);
  // The flag is still true from the first login, so a false here shows that the second login wrote
  // it.
  EXPECT_FALSE(newUser);
  EXPECT_EQ(secondId, firstId);
  EXPECT_NE(second.token, first.token);
  EXPECT_EQ(second.sequence, 2u);

  std::string otherId;
  server.Login("device-b", &newUser, &otherId);
  EXPECT_TRUE(newUser);
  EXPECT_NE(otherId, firstId);

  // The log is shared with the server, so it is read under its mutex, which stays held to the end
  // of the test.
  std::lock_guard lock(server.logMutex);
  EXPECT_NE(server.log.find(firstId), std::string::npos) << "logins are logged by short id";
  // The short id found just above proves that the log was written, so a missing secret can't be
  // explained by an empty log.
  for (const std::string& secret : {first.token, second.token, std::string("device-a"), std::string("device-b")})
    EXPECT_EQ(server.log.find(secret), std::string::npos) << "a token or device id reached the log";
}

TEST(ServerSessions, RoutesNeedAValidUnexpiredToken) {
  TestServer server;
  BackendSessionToken token = server.Login("device-a");
  struct Case {
    const char* name;
    std::string token;
    int64_t advance;
    BackendError error;
    int status;
  };
  // The valid token expects DataNotFound with status 200: it passed authentication, and the player
  // simply has no save yet. Refused tokens give 401, with a separate error for an empty one. The
  // altered token swaps its last character for '0', or for '1' if it was '0', so it differs
  // whatever was issued. The expired case advances by exactly the lifetime, so a token is already
  // refused at its expiry second.
  const Case cases[] = {
      {"valid", token.token, 0, BackendError::DataNotFound, 200},
      {"empty", "", 0, BackendError::RequestNeedsAuthentication, 401},
      {"unknown", std::string(64, 'a'), 0, BackendError::InvalidToken, 401},
      {"one character off", token.token.substr(0, 63) + (token.token[63] == '0' ? "1" : "0"), 0,
       BackendError::InvalidToken, 401},
      {"expired", token.token, 14 * 86400, BackendError::InvalidToken, 401},
  };
  for (const auto& c : cases) {
    server.now += c.advance;
    // Only the token text changes; the copy keeps the sequence and expiry of the real login.
    BackendSessionToken t = token;
    t.token = c.token;
    int status = 0;
    auto reply = server.Send<FetchSaveGameResponse>(TestServer::With<FetchSaveGameRequest>(t), &status);
    EXPECT_EQ(reply.error, c.error) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    // Undoes the advance so that each case starts from the login time.
    server.now -= c.advance;
  }
}

TEST(ServerSessions, ATokenOfAnotherPlayerReachesNothingOfThisOne) {
  // Without the standing mails, the mailboxes hold only what the run left.
  TestServer server([](server::ServerOptions& o) { o.standingMail = false; });
  BackendSessionToken alice = server.Login("alice-device");
  BackendSessionToken bob = server.Login("bob-device");

  PostSaveGameRequest save;
  save.saveData = "YWxpY2U=";
  ASSERT_EQ(server.Send<PostSaveGameResponse>(TestServer::With(alice, save)).error, BackendError::Ok);
  // Alice's run (one win, three losses) leaves the mails of its first progress rewards.
  for (int result : {1, -1, -1, -1}) {
    PostEventResultRequest post;
    post.result = result;
    post.challenge.name = "Alice";
    ASSERT_EQ(server.Send<PostEventResultResponse>(TestServer::With(alice, post)).error, BackendError::Ok);
  }
  auto aliceMail = server.Send<FetchMailboxResponse>(TestServer::With<FetchMailboxRequest>(alice));
  // An assertion that stops the test, because mailbox[0] is read below.
  ASSERT_EQ(aliceMail.mailbox.size(), 2u);

  // Bob sees no cloud copy, an empty mailbox, a fresh run of his own and cannot claim
  // Alice's mail even by its id.
  EXPECT_EQ(server.Send<FetchSaveGameResponse>(TestServer::With<FetchSaveGameRequest>(bob)).error,
            BackendError::DataNotFound);
  auto bobMail = server.Send<FetchMailboxResponse>(TestServer::With<FetchMailboxRequest>(bob));
  EXPECT_TRUE(bobMail.mailbox.empty());
  auto bobRun = server.Send<FetchActiveRunResponse>(TestServer::With<FetchActiveRunRequest>(bob));
  EXPECT_EQ(bobRun.lossCount, 0);
  ClaimMailboxItemRequest claim;
  // The id is a real one from Alice's mailbox, so the refusal comes from who is asking and not
  // from an unknown id.
  claim.id = aliceMail.mailbox[0].mailId;
  EXPECT_EQ(server.Send<ClaimMailboxItemResponse>(TestServer::With(bob, claim)).error, BackendError::DataNotFound);
  EXPECT_EQ(server.Send<ClaimEventRewardsResponse>(TestServer::With<ClaimEventRewardsRequest>(bob)).error,
            BackendError::DataNotFound);
  EXPECT_EQ(server.Send<FetchMailboxResponse>(TestServer::With<FetchMailboxRequest>(alice)).mailbox.size(), 2u)
      << "Alice's mails are still hers to claim";

  // Bob's own cloud copy does not replace Alice's.
  save.saveData = "Ym9i";
  ASSERT_EQ(server.Send<PostSaveGameResponse>(TestServer::With(bob, save)).error, BackendError::Ok);
  EXPECT_EQ(server.Send<FetchSaveGameResponse>(TestServer::With<FetchSaveGameRequest>(alice)).saveData, "YWxpY2U=");
  auto aliceRun = server.Send<FetchActiveRunResponse>(TestServer::With<FetchActiveRunRequest>(alice));
  // One loss for each of the three -1 results; Bob's fetch of his own run, which showed 0, left
  // this count alone.
  EXPECT_EQ(aliceRun.lossCount, 3);
}

TEST(ServerSessions, TheDatabaseHoldsNoTokenAndNoDeviceId) {
  testing_support::TempDir dir;
  std::string path = dir.path() + "/server.db";
  // Declared outside the block below because it is compared after the server is gone.
  std::string token;
  {
    // The block destroys the server before the file is read, so the search runs on what it left on
    // disk.
    TestServer server(path);
    token = server.Login("secret-device-id-1234").token;
  }
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Without this, an empty or unreadable file would pass both searches below.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find(token), std::string::npos);
  EXPECT_EQ(bytes.find("secret-device-id-1234"), std::string::npos);
}

// A platform id joins the player that connects it; the bare id never logs another
// device into that player, unless a verifier vouches for the auth code.
TEST(ServerSessions, PlatformIdReachesItsPlayerOnlyFromItsSessionOrWithAVerifiedCode) {
  auto connect = [](TestServer& server, const BackendSessionToken* token, const std::string& id,
                    const std::string& code) {
    ConnectWithGooglePlayGamesRequest r;
    // A null token leaves the request's token at its default, which stands for a client without a
    // session.
    if (token) r.token = *token;
    r.playerId = id;
    r.authCode = code;
    return server.Send<ConnectWithGooglePlayGamesResponse>(r);
  };
  auto saveOf = [](TestServer& server, const BackendSessionToken& token) {
    // The error is ignored, so a player without a save reads as an empty string; the check on bob
    // below relies on that.
    return server.Send<FetchSaveGameResponse>(TestServer::With<FetchSaveGameRequest>(token)).saveData;
  };
  // The same steps run on a new server each time; only the outcome of the good code differs
  // between the two rounds.
  for (bool withVerifier : {false, true}) {
    SCOPED_TRACE(withVerifier ? "with a verifier" : "without a verifier");
    TestServer server([&](server::ServerOptions& o) {
      if (withVerifier)
        o.verifyPlatformAuthCode = [](const std::string& id, const std::string& code) {
          return id == "gp-alice" && code == "good-code";
        };
    });
    std::string aliceId, bobId;
    BackendSessionToken alice = server.Login("device-alice", nullptr, &aliceId);
    PostSaveGameRequest save;
    save.saveData = "YWxpY2U=";
    ASSERT_EQ(server.Send<PostSaveGameResponse>(TestServer::With(alice, save)).error, BackendError::Ok);

    auto linked = connect(server, &alice, "gp-alice", "");
    ASSERT_EQ(linked.error, BackendError::Ok) << linked.message;
    EXPECT_EQ(linked.shortId, aliceId) << "the id joins the player whose session connects it";
    EXPECT_FALSE(linked.newUser);
    // Connecting an id its player already holds succeeds again, so a client may repeat the call.
    EXPECT_EQ(connect(server, &alice, "gp-alice", "").shortId, aliceId) << "again from the same player";

    BackendSessionToken bob = server.Login("device-bob", nullptr, &bobId);
    struct Attempt {
      const char* name;
      const BackendSessionToken* token;
      std::string code;
      bool vouched;  // the verifier accepts the code
    };
    const Attempt attempts[] = {
        {"a second device by the bare id", &bob, "", false},
        {"a second device with a wrong code", &bob, "forged", false},
        {"no session at all", nullptr, "", false},
        {"a second device with a good code", &bob, "good-code", true},
    };
    for (const auto& a : attempts) {
      auto reply = connect(server, a.token, "gp-alice", a.code);
      // A good code counts only if a verifier is set. In the first round "good-code" is therefore
      // refused like the forged one.
      if (a.vouched && withVerifier) {
        EXPECT_EQ(reply.error, BackendError::Ok) << a.name;
        EXPECT_EQ(reply.shortId, aliceId) << a.name;
        continue;
      }
      EXPECT_EQ(reply.error, BackendError::RequestNeedsAuthentication) << a.name;
      // A refusal must carry neither a session nor the short id, which would tell the caller whose
      // platform id it is.
      EXPECT_TRUE(reply.sessionToken.token.empty()) << a.name;
      EXPECT_TRUE(reply.shortId.empty()) << a.name;
    }
    // In the second round bob's device was just answered with Alice's player. His earlier token
    // must still resolve to bob, who never saved anything.
    EXPECT_EQ(saveOf(server, bob), "") << "bob's own session still reaches only bob";
    EXPECT_EQ(saveOf(server, alice), "YWxpY2U=");

    // An id nobody holds joins bob, or makes a new player without a session.
    EXPECT_EQ(connect(server, &bob, "gp-bob", "").shortId, bobId);
    // The code is empty here even in the round with a verifier: an id without a holder needs no
    // vouching, since there is no player to protect.
    auto fresh = connect(server, nullptr, "gp-carol", "");
    EXPECT_EQ(fresh.error, BackendError::Ok);
    EXPECT_TRUE(fresh.newUser);
  }
}

}  // namespace
