// A game server for one test: listening on the loopback address on a free port, with a
// private database, the game's data files and a clock the test moves. Requests go
// through real HTTP, as the game sends them.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "server/game_server.h"
#include "services/messages/messages.h"
#include "services/messages/wire_json.h"

namespace server_test {

// Thursday 2026-01-08 12:00 UTC: inside the week's event (it starts Thursday 00:00).
inline constexpr int64_t kInsideEvent = 1767873600;

class TestServer {
 public:
  explicit TestServer(std::string databasePath = ":memory:", std::string country = "")
      : TestServer([](server::ServerOptions&) {}, std::move(databasePath), std::move(country)) {}
  // A server whose options the test changes first (limits, a verifier, ...).
  explicit TestServer(const std::function<void(server::ServerOptions&)>& configure,
                      std::string databasePath = ":memory:", std::string country = "") {
    server::ServerOptions o;
    o.databasePath = std::move(databasePath);
    const char* content = std::getenv("TREADFIRE_CONTENT_DIR");
    o.dataDir = content ? content : "data";
    o.threads = 4;
    o.defaultCountryCode = std::move(country);
    o.clock = [this] { return now.load(); };
    o.log = [this](server::ServerLogLevel level, const std::string& line) {
      if (level == server::ServerLogLevel::Error) ++errors;
      std::lock_guard lock(logMutex);
      log += line + "\n";
    };
    configure(o);
    std::string error;
    started = server_.Start(o, error);
    EXPECT_TRUE(started) << error;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
    client_->set_read_timeout(5, 0);
  }
  ~TestServer() {
    client_.reset();
    server_.Stop();
    EXPECT_EQ(errors.load(), 0) << "the server logged errors:\n" << log;
  }

  // Sends the request record and reads the reply record; the HTTP status comes back too.
  template <class Reply, class Request>
  Reply Send(const Request& request, int* status = nullptr) {
    auto res = client_->Post((std::string(server::GameServer::kApiPath) + Request::RequestRoute).c_str(),
                             wire::ToJson(request), "application/json");
    Reply reply;
    reply.error = BackendError::UnknownError;
    if (!res) {
      ADD_FAILURE() << "no reply to " << Request::RequestRoute;
      return reply;
    }
    if (status) *status = res->status;
    auto read = wire::Merge(res->body, reply);
    EXPECT_TRUE(read.ok) << read.error << " in " << res->body;
    return reply;
  }

  // A raw POST of any body to a route.
  httplib::Result Post(const std::string& route, const std::string& body) {
    return client_->Post((std::string(server::GameServer::kApiPath) + route).c_str(), body, "application/json");
  }

  // Logs in with a device id; the session of the reply.
  BackendSessionToken Login(const std::string& deviceId, bool* newUser = nullptr, std::string* shortId = nullptr) {
    AuthenticateWithDeviceIdRequest r;
    r.deviceId = deviceId;
    auto reply = Send<AuthenticateWithDeviceIdResponse>(r);
    EXPECT_EQ(reply.error, BackendError::Ok) << reply.message;
    if (newUser) *newUser = reply.newUser;
    if (shortId) *shortId = reply.shortId;
    return reply.sessionToken;
  }

  // A request record carrying a session.
  template <class Request>
  static Request With(const BackendSessionToken& token, Request request = {}) {
    request.token = token;
    return request;
  }

  int port() const { return server_.port(); }

  std::atomic<int64_t> now{kInsideEvent};
  std::atomic<int> errors{0};
  std::mutex logMutex;
  std::string log;
  bool started = false;

 private:
  server::GameServer server_;
  std::unique_ptr<httplib::Client> client_;
};

// What a server answers on a fresh connection to 127.0.0.1:port given these bytes: one
// whole response, read by its Content-Length (or what came before the server closed the
// connection or 20 s passed without a byte). The bytes may be headers alone: what a
// server answers without waiting for the body it was promised.
struct RawReply {
  int status = 0;  // 0: no status line came back
  std::string body;
};

inline RawReply RawExchange(int port, const std::string& bytes) {
  RawReply out;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return out;
  timeval limit{20, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  std::string text;
  size_t headersEnd = std::string::npos, length = 0;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) {
      text.append(buf, static_cast<size_t>(n));
      if (headersEnd == std::string::npos && (headersEnd = text.find("\r\n\r\n")) != std::string::npos) {
        headersEnd += 4;
        if (size_t at = text.find("Content-Length: "); at != std::string::npos && at < headersEnd)
          length = static_cast<size_t>(std::atoll(text.c_str() + at + 16));
      }
      if (headersEnd != std::string::npos && text.size() >= headersEnd + length) break;
    }
  }
  ::close(fd);
  if (text.rfind("HTTP/1.1 ", 0) == 0 && text.size() >= 12) out.status = std::atoi(text.substr(9, 3).c_str());
  if (headersEnd != std::string::npos) out.body = text.substr(headersEnd, length);
  return out;
}

}  // namespace server_test
