// A game server for one test: listening on the loopback address on a free port, with a
// private database, the game's data files and a clock the test moves. Requests go
// through real HTTP, as the game sends them.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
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
  explicit TestServer(std::string databasePath = ":memory:", std::string country = "") {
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

}  // namespace server_test
