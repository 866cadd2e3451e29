// Web requests against a server on this machine: time-outs, the body cap and refused
// schemes end as errors delivered in the frame loop.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/net/http_client.h"
#include "tests/support/harness.h"

using testing_support::TestGame;

namespace {

// Runs a small HTTP server on its own thread and sends it requests through the engine's client,
// while the test thread runs the frames. SetUp registers the routes, binds a port and only then
// starts the thread; TearDown stops the server and joins it. The tests build addresses with Url
// and wait with Finish, which moves game time and real time forward together. A request reports
// its outcome through its error text, response code and body.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the time-outs the tests use with this route, 0.3 s and 0.5 s, so the client
      // gives up first.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Joins the two headers and the body with bars, so one comparison covers all that arrived.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Extra") + "|" + req.body,
                      "text/plain");
    });
    server.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("{\"error\":0}", "application/json");
    });
    server.Post("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
    // One request per connection, so no server worker lingers on an idle connection when the
    // server stops.
    server.set_keep_alive_max_count(1);
    // The system picks a free port, and binding happens here rather than on the thread, so port is
    // known before a test builds an address.
    port = server.bind_to_any_port("127.0.0.1");
    serving = std::thread([this] { server.listen_after_bind(); });
  }
  void TearDown() override {
    // The thread sits in the listen call until the server is told to stop, so joining first would
    // hang.
    server.stop();
    serving.join();
  }
  std::string Url(const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // Frames run on the manual clock; the transfer runs on real time, so wait a little too.
  bool Finish(const std::shared_ptr<engine::WebRequest>& r) {
    // Gives up after 400 rounds, which is at least 4 s of real time, more than the slowest route
    // needs.
    for (int i = 0; i < 400 && !r->isDone(); ++i) {
      game.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return r->isDone();
  }
  TestGame game;
  httplib::Server server;
  // Must be joined before the fixture is destroyed, since destroying a joinable std::thread ends
  // the program.
  std::thread serving;
  int port = 0;
};

TEST_F(HttpClientTest, ARequestFinishesInTheFrameLoop) {
  auto r = engine::Http::Get(Url("/ok"));
  EXPECT_FALSE(r->isDone()) << "nothing arrives before a frame runs";
  ASSERT_TRUE(Finish(r));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->body(), "hello");
}

TEST_F(HttpClientTest, SlowOversizedAndRefusedRequestsEndInErrors) {
  engine::HttpOptions quick;
  quick.timeoutSeconds = 0.3f;
  auto slow = engine::Http::Get(Url("/slow"), quick);
  engine::HttpOptions small;
  // The route sends 65,536 bytes, 64 times this cap.
  small.maxBodyBytes = 1024;
  auto big = engine::Http::Get(Url("/big"), small);
  auto missing = engine::Http::Get(Url("/nothing-here"));
  // The scheme is refused, but the refusal still comes as a finished request with an error and not
  // as a null pointer.
  auto file = engine::Http::Get("file:///etc/passwd");
  // The four requests are already under way together; this loop only waits for each in turn.
  for (auto* r : {&slow, &big, &missing, &file}) {
    ASSERT_TRUE(Finish(*r)) << (*r)->url();
    EXPECT_NE((*r)->error(), "") << (*r)->url();
  }
  EXPECT_LT(big->body().size(), 64u * 1024) << "the body stops at the cap";
  // A 404 sets an error and keeps its response code, so callers can tell it from a failed
  // connection.
  EXPECT_EQ(missing->responseCode(), 404);
}

TEST_F(HttpClientTest, APostCarriesItsBodyAndHeadersAndAnyStatusIsAReply) {
  engine::HttpOptions json;
  json.headers = {"Content-Type: application/json", "X-Extra: 1"};
  auto echo = engine::Http::Post(Url("/echo"), "{\"a\":1}", json);
  auto failed = engine::Http::Post(Url("/fail"), "{}");
  auto moved = engine::Http::Post(Url("/moved"), "{}");
  // Nothing is expected to listen on port 1, so this stands for a server that cannot be reached.
  auto refused = engine::Http::Post("http://127.0.0.1:1/x", "{}");
  for (auto* r : {&echo, &failed, &moved, &refused}) ASSERT_TRUE(Finish(*r)) << (*r)->url();
  EXPECT_EQ(echo->body(), "application/json|1|{\"a\":1}");
  EXPECT_TRUE(echo->gotReply());
  EXPECT_EQ(failed->responseCode(), 500);
  EXPECT_NE(failed->error(), "");
  EXPECT_TRUE(failed->gotReply()) << "a 500 is still the server's reply";
  EXPECT_EQ(failed->body(), "{\"error\":0}");
  // Following the redirect would have ended at the echo route with its 200.
  EXPECT_EQ(moved->responseCode(), 302) << "a POST does not follow a redirect";
  EXPECT_FALSE(refused->gotReply());
  EXPECT_NE(refused->error(), "");
}

// A long frame of the game's own does not time out a reply that came meanwhile; a server
// that stays silent past the time-out, in frames and in real time, does.
TEST_F(HttpClientTest, TimeOutsCountFramesNotTheWallClock) {
  engine::HttpOptions quick;
  quick.timeoutSeconds = 0.5f;
  quick.connectTimeoutSeconds = 0.5f;
  auto answered = engine::Http::Get(Url("/ok"), quick);
  game.RunFrames(1);
  // The pause exceeds both 0.5 s limits in real time, while only a frame or so of game time
  // passes.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // one long frame
  game.RunFrames(1);
  ASSERT_TRUE(Finish(answered));
  EXPECT_EQ(answered->error(), "") << "the reply waiting in the socket is read";
  EXPECT_EQ(answered->body(), "hello");

  auto silent = engine::Http::Get(Url("/slow"), quick);
  ASSERT_TRUE(Finish(silent));
  EXPECT_EQ(silent->error(), "no reply within 0.5 s") << "the server answers only after 1.5 s";
  EXPECT_FALSE(silent->gotReply());
}

TEST(HttpEscape, EveryByteButTheUnreservedIsEncoded) {
  // Encoding goes byte by byte: the accented letter is two bytes in UTF-8 and becomes %C3%A9,
  // while the tilde, dot, underscore and hyphen stay.
  EXPECT_EQ(engine::Http::Escape("a b/c?d=é~._-"), "a%20b%2Fc%3Fd%3D%C3%A9~._-");
}

}  // namespace
