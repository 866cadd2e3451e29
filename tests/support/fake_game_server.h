// A misbehaving-on-request game server for tests: cpp-httplib on 127.0.0.1 (a free port,
// a bounded pool), answering each POST to "/api/krv/<route>" with the handler the test
// registered for that route. Handlers run on the test's own thread, inside Pump, so they
// may read and change the test's variables freely.
//
//   FakeGameServer server;
//   server.On("fetchMailbox", [](const nlohmann::json&) { return FakeReply::Json({{"error", 0}}); });
//   server.Attach();                          // the game's client now talks to it
//   BackendManager::FetchMailbox(cb, false);
//   ASSERT_TRUE(Pump(game, server, [&] { return called; }));
//
// A reply can also hang, drip a byte at a time, break off early or be oversized, which
// is how the client's fault handling is tested. A route without a handler answers
// {"error":1}. GETs of the base address (the client's ping) answer 404 and are counted.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/harness.h"

namespace httplib {
class Server;
}

namespace testing_support {

struct FakeReply {
  enum class Kind {
    Whole,      // status and body at once
    Hang,       // never answers (until the client gives up or the server stops)
    Drip,       // headers, then one byte of the body every 200 ms, never finished
    BreakOff,   // announces the whole body's length, sends half, closes the connection
  };
  Kind kind = Kind::Whole;
  int status = 200;
  std::string body;

  static FakeReply Json(const nlohmann::json& j, int status = 200) { return {Kind::Whole, status, j.dump()}; }
  static FakeReply Text(std::string text, int status = 200) { return {Kind::Whole, status, std::move(text)}; }
  static FakeReply Of(Kind kind, std::string body = "{\"error\":0}") { return {kind, 200, std::move(body)}; }
};

class FakeGameServer {
 public:
  using Handler = std::function<FakeReply(const nlohmann::json& request)>;

  FakeGameServer();
  ~FakeGameServer();
  FakeGameServer(const FakeGameServer&) = delete;
  FakeGameServer& operator=(const FakeGameServer&) = delete;

  // "http://127.0.0.1:<port>".
  std::string Host() const;
  // Points the game at this server: Globals and, when one runs, the client's address.
  void Attach() const;

  void On(const std::string& route, Handler handler);
  // Answers the device login with a fresh token valid for a year and the new-user flag.
  void AcceptLogins(bool newUser);

  // Requests received per route, with their bodies as sent (raw text) and parsed.
  int Count(const std::string& route) const;
  std::vector<std::string> RawBodies(const std::string& route) const;
  nlohmann::json LastBody(const std::string& route) const;
  int Pings() const { return pings_.load(); }
  // What the ping (GET of the base address) answers: a status, or hanging.
  void SetPingReply(int status, bool hang = false) {
    pingStatus_ = status;
    pingHangs_ = hang;
  }

  // Answers the requests waiting for their handlers. Pump calls it every frame.
  void Serve();
  // While held, requests of the route wait unanswered (within the client's time-out);
  // Release lets that many of them through, oldest first.
  void Hold(const std::string& route, bool held) {
    if (held) held_[route] = 0;
    else held_.erase(route);
  }
  void Release(const std::string& route, int count) { held_[route] += count; }

 private:
  struct Job {
    std::string route;
    std::string body;
    FakeReply reply;
    bool answered = false;
  };
  void Listen();
  FakeReply Answer(const Job& job);
  bool WaitFor(const std::function<bool()>& ready, std::chrono::seconds limit);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> waiting_;
  std::atomic<bool> stopping_{false};
  std::map<std::string, Handler> handlers_;
  std::map<std::string, int> held_;  // route -> requests that may still pass
  std::map<std::string, std::vector<std::string>> received_;
  std::atomic<int> pings_{0};
  std::atomic<int> pingStatus_{404};
  std::atomic<bool> pingHangs_{false};
};

// Runs frames, serving the fake server (when given) before each and letting a little
// real time pass between them so transfers can move, until the condition holds. False
// when it still does not after maxRealSeconds of real time.
bool Pump(TestGame& game, FakeGameServer* server, const std::function<bool()>& condition,
          double maxRealSeconds = 20);
inline bool Pump(TestGame& game, FakeGameServer& server, const std::function<bool()>& condition,
                 double maxRealSeconds = 20) {
  return Pump(game, &server, condition, maxRealSeconds);
}
// Pumps (serving the server) for that many seconds of the game's real time.
void PumpSeconds(TestGame& game, FakeGameServer& server, double seconds);
// Pumps until no request of the game's client is waiting for its reply.
bool PumpReplies(TestGame& game, FakeGameServer& server, double maxRealSeconds = 20);

// A port on 127.0.0.1 where nothing listens (a connection there is refused).
int RefusingPort();

}  // namespace testing_support
