// Bodies from outside: malformed, mistyped, oversized or oddly sent requests get an
// error reply and never take the server down; the cloud copy goes and comes back
// byte for byte, up to its 1 MB cap.
#include <gtest/gtest.h>

#include "server/service/server_options.h"
#include "tests/server/server_test_support.h"

namespace {

using server_test::TestServer;

// Gives the session as a JSON object to paste into hand-written bodies. The request records cannot
// carry a field of the wrong type, so those bodies have to be built as text.
std::string TokenJson(const BackendSessionToken& t) { return wire::ToJson(t); }

// Sends each body as raw text. Most carry a valid session, so that the refusal is due to the field
// under test and not to a missing login.
TEST(ServerRequestBodies, MalformedOrMistypedBodiesGetInvalidRequest) {
  TestServer server;
  std::string token = TokenJson(server.Login("device-a"));
  struct Case {
    const char* route;
    std::string body;
  };
  // The rating 99999999999 does not fit in a 32-bit integer, whose largest value is 2147483647.
  // The nested body has only 10000 characters, which is below the 16 KB cap, so it gets past the
  // size check and tests the parser with its depth.
  const Case cases[] = {
      {"challenge", ""},
      {"challenge", "not json"},
      {"challenge", "[1, 2]"},
      {"challenge", "{\"token\": " + token + ", \"rating\": \"500\"}"},
      {"challenge", "{\"token\": " + token + ", \"rating\": 1.5}"},
      {"challenge", "{\"token\": " + token + ", \"rating\": 99999999999}"},
      {"challenge", "{\"token\": " + token + ", \"rating\": null}"},
      {"challenge", "{\"token\": \"just text\", \"rating\": 5}"},
      {"challengeMulti", "{\"token\": " + token + ", \"rating\": 5, \"count\": 0}"},
      {"challengeMulti", "{\"token\": " + token + ", \"rating\": 5, \"count\": 1000}"},
      {"postChallenge", "{\"token\": " + token + ", \"payload\": [], \"versusMode\": 1}"},
      {"postChallenge", "{\"token\": " + token + ", \"payload\": {\"tankId\": \"tank0\"}, \"versusMode\": 3}"},
      {"postChallenge", "{\"token\": " + token + ", \"payload\": {\"tankId\": \"noSuchTank\"}, \"versusMode\": 1}"},
      {"postChallenge", "{\"token\": " + token + ", \"payload\": {\"tankId\": \"tank0\", \"boosterId\": \"x\"}}"},
      {"postSaveGame", "{\"token\": " + token + ", \"saveData\": 12}"},
      {"postSaveGame", "{\"token\": " + token + ", \"saveData\": \"\"}"},
      {"postEventResult", "{\"token\": " + token + ", \"result\": 2}"},
      {"fetchMailbox", "{\"token\": " + token + ", \"all\": 1}"},
      {"fetchEventData", "{\"token\": " + token + ", \"timeType\": 5, \"clientVersion\": 1}"},
      {"fetchEventData", "{\"token\": " + token + ", \"timeType\": 0, \"clientVersion\": 0}"},
      {"authenticateWithDeviceId", "{\"deviceId\": \"\"}"},
      {"authenticateWithDeviceId", "{\"deviceId\": \"" + std::string(300, 'd') + "\"}"},
      {"connectWithFacebook", "{\"userId\": \"someone\"}"},
      {"nested", std::string(5000, '[') + std::string(5000, ']')},
      {"noSuchRoute", "{}"},
  };
  for (const auto& c : cases) {
    auto res = server.Post(c.route, c.body);
    // No reply at all would mean that the body broke the connection or the server, so this is
    // checked before res is used.
    ASSERT_TRUE(res) << c.route << " " << c.body.substr(0, 80);
    BackendResponse reply;
    ASSERT_TRUE(wire::Merge(res->body, reply)) << res->body;
    // The body is cut to 80 characters in the message, since the nested one would fill the output.
    EXPECT_EQ(reply.error, BackendError::InvalidRequest) << c.route << " " << c.body.substr(0, 80);
    EXPECT_FALSE(reply.message.empty());
  }
  // The server still answers.
  EXPECT_EQ(server.Login("device-b").token.size(), 64u);
}

// Covers two ways of refusing: bodies really sent at one byte over their cap, and requests that
// are turned down from their headers.
TEST(ServerRequestBodies, OversizedAndUnboundedBodiesAreRefusedUnread) {
  TestServer server;
  // Bodies a little over their cap are read (or skipped) and refused.
  httplib::Client client("127.0.0.1", server.port());
  struct Sent {
    const char* name;
    std::string route;
    std::string body;
  };
  // Exactly one byte over each cap, so a limit that was off by one would show here. The caps come
  // from the server's own constants and the cases move with them.
  const Sent sent[] = {
      {"a plain route over 16 KB", "challenge", std::string(server::kMaxBodyBytes + 1, ' ')},
      {"a cloud copy over its cap", "postSaveGame", std::string(server::kMaxSaveBodyBytes + 1, ' ')},
  };
  for (const auto& c : sent) {
    auto res = client.Post(("/api/krv/" + c.route).c_str(), c.body, "application/json");
    ASSERT_TRUE(res) << c.name;
    // Blanks are no valid request either, so the error code alone would not tell why the body was
    // refused. The status names the size as the reason.
    EXPECT_EQ(res->status, 413) << c.name;
    BackendResponse reply;
    EXPECT_TRUE(wire::Merge(res->body, reply)) << c.name;
    EXPECT_EQ(reply.error, BackendError::InvalidRequest) << c.name;
  }
  // The rest are answered from their headers alone: only the headers are sent, and a
  // server that waited for the promised body would never answer them.
  struct Promised {
    const char* name;
    std::string headers;
    int status;
  };
  // 104857600 bytes are 100 MB, none of which is sent. In "12x" the leading digits could be read
  // as 12, but the whole value must be a number. Two different lengths are refused instead of one
  // being picked.
  const Promised promised[] = {
      {"a body far over every cap", "Content-Length: 104857600\r\n", 413},
      {"a body without its length", "Transfer-Encoding: chunked\r\n", 411},
      {"a compressed body", "Content-Length: 20\r\nContent-Encoding: gzip\r\n", 415},
      {"an unreadable length", "Content-Length: 12x\r\n", 400},
      {"two lengths that disagree", "Content-Length: 2\r\nContent-Length: 20\r\n", 400},
  };
  for (const auto& c : promised) {
    // Each headers string ends its own lines, so the extra "\r\n" forms the blank line that closes
    // the headers. If the server waited for a body, the read would time out and the status would
    // stay 0, which matches no case.
    server_test::RawReply res = server_test::RawExchange(
        server.port(), "POST /api/krv/challenge HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                           c.headers + "\r\n");
    EXPECT_EQ(res.status, c.status) << c.name;
    BackendResponse reply;
    EXPECT_TRUE(wire::Merge(res.body, reply)) << c.name << ": " << res.body;
    EXPECT_EQ(reply.error, BackendError::InvalidRequest) << c.name;
  }
  EXPECT_EQ(server.Login("device-a").token.size(), 64u) << "the server still answers";
}

// Stores several copies in turn and fetches after each, so that every accepted copy is seen to
// replace the one before.
TEST(ServerRequestBodies, CloudCopyRoundTripsUpToOneMegabyte) {
  TestServer server;
  BackendSessionToken token = server.Login("device-a");
  EXPECT_EQ(server.Send<FetchSaveGameResponse>(TestServer::With<FetchSaveGameRequest>(token)).error,
            BackendError::DataNotFound);
  struct Case {
    const char* name;
    std::string data;
    BackendError error;
  };
  // The limit is on the data itself. The cap on the whole body has to leave room for the session
  // and the JSON around it, or the case of exactly 1 MB would fail.
  std::string big(server::kMaxSaveDataBytes, 'A');
  const Case cases[] = {
      {"small", "eyJsYXN0U2F2ZWQiOiIxIn0=", BackendError::Ok},
      {"non-ASCII text", "caf\xc3\xa9 \xe2\x9c\x93", BackendError::Ok},
      {"exactly 1 MB", big, BackendError::Ok},
      {"1 MB and a byte", big + "A", BackendError::InvalidRequest},
  };
  // The last copy the server accepted. The refused case comes last on purpose: the fetch after it
  // must still return the full 1 MB copy, neither lost nor cut short.
  std::string kept;
  for (const auto& c : cases) {
    PostSaveGameRequest post;
    post.saveData = c.data;
    auto reply = server.Send<PostSaveGameResponse>(TestServer::With(token, post));
    EXPECT_EQ(reply.error, c.error) << c.name;
    if (c.error == BackendError::Ok) kept = c.data;
    auto fetched = server.Send<FetchSaveGameResponse>(TestServer::With<FetchSaveGameRequest>(token));
    EXPECT_EQ(fetched.error, BackendError::Ok) << c.name;
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both megabyte strings on
    // a failure.
    EXPECT_TRUE(fetched.saveData == kept) << c.name << ": the copy came back changed";
  }
}

// A plain GET with no session and no body is enough for an answer, and only the status is checked.
TEST(ServerRequestBodies, PingAnswersAGetOfTheBaseAddress) {
  TestServer server;
  httplib::Client raw("127.0.0.1", server.port());
  auto res = raw.Get("/api/krv/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

}  // namespace
