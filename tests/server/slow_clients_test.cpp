// Slow or greedy clients on loopback: sockets that send their header or their body a byte
// at a time, or hold many connections, never keep the server from answering others, and
// are themselves answered 408 (or 503) and closed.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <thread>
#include <vector>

#include "server/http/guarded_server.h"
#include "tests/server/server_test_support.h"

namespace {

using server_test::TestServer;
using Clock = std::chrono::steady_clock;

int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What arrived on the socket within `seconds` (until the server closed it).
std::string ReadFor(int fd, double seconds) {
  std::string text;
  auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  char buf[4096];
  while (Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

const std::string kStatusBody = R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""}})";

std::string StatusRequest() {
  return "POST /api/krv/fetchEventStatus HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
         "Content-Length: " +
         std::to_string(kStatusBody.size()) + "\r\n\r\n" + kStatusBody;
}

TEST(ServerSlowClients, DribblingSocketsHoldNoWorkerAndAreTimedOut) {
  TestServer server([](server::ServerOptions& o) {
    o.threads = 2;
    o.headerSeconds = 1.5;
    o.bodyGraceSeconds = 1.5;
    o.bodyBytesPerSecond = 1000;
  });
  // Three sockets dribble a header, three a promised body of 200 bytes: each one byte
  // every 50 ms, far below any deadline's rate.
  const std::string header = "POST /api/krv/fetchEventStatus HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 200\r\n\r\n";
  struct Slow {
    int fd;
    std::string bytes;
    size_t sent = 0;
  };
  std::vector<Slow> slow;
  for (int i = 0; i < 6; ++i) {
    int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    bool body = i >= 3;
    if (body) { ASSERT_EQ(::send(fd, header.data(), header.size(), MSG_NOSIGNAL), static_cast<ssize_t>(header.size())); }
    slow.push_back({fd, body ? std::string(200, ' ') : header});
  }
  std::atomic<bool> dribbling{true};
  std::thread dribbler([&] {
    while (dribbling) {
      for (auto& s : slow)
        if (s.sent < s.bytes.size() && ::send(s.fd, s.bytes.data() + s.sent, 1, MSG_NOSIGNAL) == 1) ++s.sent;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });

  // Meanwhile, with two workers, every ordinary request is answered.
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(1, 0);
  int answered = 0;
  for (int i = 0; i < 10; ++i) {
    auto res = client.Post("/api/krv/fetchEventStatus", kStatusBody, "application/json");
    if (res && res->status == 200) ++answered;
  }
  EXPECT_EQ(answered, 10);

  // Each slow socket is answered 408 once its deadline passes, and closed.
  for (auto& s : slow) {
    std::string reply = ReadFor(s.fd, 6);
    EXPECT_EQ(reply.rfind("HTTP/1.1 408", 0), 0u) << "after " << s.sent << " bytes: " << reply.substr(0, 40);
    BackendResponse refusal;
    size_t body = reply.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_TRUE(wire::Merge(reply.substr(body + 4), refusal));
    EXPECT_EQ(refusal.error, BackendError::InvalidRequest);
  }
  dribbling = false;
  dribbler.join();
  for (auto& s : slow) ::close(s.fd);
}

TEST(ServerSlowClients, AnAddressHoldsABoundedNumberOfConnections) {
  TestServer server([](server::ServerOptions& o) { o.connectionsPerAddress = 3; });
  // Three connections are answered and kept alive; a fourth is refused.
  std::vector<int> kept;
  for (int i = 0; i < 3; ++i) {
    int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    std::string request = StatusRequest();
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply = ReadFor(fd, 0.5);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply.substr(0, 40);
    kept.push_back(fd);
  }
  server_test::RawReply refused = server_test::RawExchange(server.port(), StatusRequest());
  EXPECT_EQ(refused.status, 503);
  BackendResponse refusal;
  EXPECT_TRUE(wire::Merge(refused.body, refusal)) << refused.body;
  EXPECT_EQ(refusal.error, BackendError::InvalidRequest);

  // A closed connection makes room again.
  ::close(kept.back());
  kept.pop_back();
  int status = 0;
  for (int i = 0; i < 50 && status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    status = server_test::RawExchange(server.port(), StatusRequest()).status;
  }
  EXPECT_EQ(status, 200);
  for (int fd : kept) ::close(fd);
}

TEST(ServerSlowClients, PipelinedAndSplitRequestsAreEachAnswered) {
  TestServer server;
  // Two requests in one write, then one split across writes: three replies in order.
  int fd = Connect(server.port());
  ASSERT_GE(fd, 0);
  std::string two = StatusRequest() + StatusRequest();
  ::send(fd, two.data(), two.size(), MSG_NOSIGNAL);
  std::string one = StatusRequest();
  ::send(fd, one.data(), 20, MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::send(fd, one.data() + 20, one.size() - 20, MSG_NOSIGNAL);
  std::string replies;
  auto until = Clock::now() + std::chrono::seconds(3);
  size_t count = 0;
  while (Clock::now() < until && count < 3) {
    replies += ReadFor(fd, 0.2);
    count = 0;
    for (size_t at = replies.find("HTTP/1.1 200"); at != std::string::npos; at = replies.find("HTTP/1.1 200", at + 1))
      ++count;
  }
  EXPECT_EQ(count, 3u) << replies.substr(0, 200);
  ::close(fd);
}


TEST(ServerSlowClients, ANewConnectionWaitsLongerForItsFirstRequestThanAKeptOneForItsNext) {
  server::ConnectionLimits limits;
  limits.idleSeconds = 0.3;
  limits.firstRequestSeconds = 1.5;
  server::GuardedServer http(limits);
  http.Post("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  int port = http.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  http.StartGuard();
  std::thread listening([&] { http.listen_after_bind(); });

  // Connected, then written only after longer than the idle time: still answered.
  int fd = Connect(port);
  ASSERT_GE(fd, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const std::string request = "POST /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
  ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  std::string reply = ReadFor(fd, 0.2);
  EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply.substr(0, 40);
  // Once answered, the kept-alive connection closes after the idle time.
  auto before = Clock::now();
  ReadFor(fd, 3);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - before).count(), 1.4) << "closed by the idle time";
  ::close(fd);

  http.stop();
  listening.join();
  http.StopGuard();
}

}  // namespace
