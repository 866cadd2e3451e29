// An HTTP server that slow or greedy clients cannot starve. One reception thread holds
// every open connection and reads each request whole, within deadlines: its header
// within `headerSeconds` of its first byte, its body at `bodyBytesPerSecond` at least
// (after `bodyGraceSeconds`). Only a request that has fully arrived goes to a worker,
// which answers it through cpp-httplib's own request handling and hands the connection
// back for the next request, so a socket sending one byte a second never holds a worker.
// An address holds at most `connectionsPerAddress` open connections; more are answered
// 503 and closed, as are connections over the server's total.
//
//   GuardedServer http(limits);
//   http.Post(...);                 // routes as on any httplib::Server
//   http.bind_to_any_port(host);
//   http.StartGuard();
//   std::thread t([&] { http.listen_after_bind(); });
//   ...
//   http.stop(); t.join(); http.StopGuard();
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

struct ConnectionLimits {
  double headerSeconds = 2.0;       // from a request's first byte to the end of its header
  double bodyGraceSeconds = 2.0;    // a body's time: this plus its length at the lowest rate
  double bodyBytesPerSecond = 16384;
  double idleSeconds = 5.0;         // a kept-alive connection without a request
  // A new connection before its first byte. A client may connect in one step of its loop
  // and write in the next, and one long step (a loading frame) must not cost it the
  // connection; open connections stay bounded by the counts below.
  double firstRequestSeconds = 30.0;
  double writeSeconds = 5.0;        // a whole reply
  int connectionsPerAddress = 128;
  int maxConnections = 2048;
  int workers = 8;
  size_t maxHeaderBytes = 16 << 10;
  // Bodies longer than this are not read: the request goes on with its header alone
  // (to be refused by the routes' checks, which close the connection).
  size_t maxBodyBytes = 4 << 20;
  // The body of a reply the transport gives itself (408, 431, 503) for a status and reason.
  std::function<std::string(int status, const char* reason)> refusalBody;
};

class GuardedServer final : public httplib::Server {
 public:
  explicit GuardedServer(ConnectionLimits limits);
  ~GuardedServer() override;

  // Starts the reception thread and the workers; call before listening.
  void StartGuard();
  // Closes every connection after the requests being answered; call after stop() and
  // once the listening thread has ended.
  void StopGuard();

  // Asks for the connection of the request being answered on this thread to close after
  // its reply (a request whose body was left unread).
  static void CloseAfterReply();

  // Open connections of one address (for tests and logs).
  int OpenConnections(const std::string& address) const;

 private:
  struct Connection;
  using Clock = std::chrono::steady_clock;

  bool process_and_close_socket(socket_t sock) override;
  void Receive();
  void Work();
  // Reads what the socket has; false when the connection is to close.
  bool ReadFrom(Connection& c, Clock::time_point now);
  // Moves a connection through its phases; true when its request is complete.
  bool Advance(Connection& c, Clock::time_point now);
  void Hand(std::unique_ptr<Connection> c);
  void Refuse(Connection& c, int status, const char* reason);
  void Close(std::unique_ptr<Connection> c);
  void Wake();

  ConnectionLimits limits_;
  int wakeFd_ = -1;
  std::thread reception_;
  std::vector<std::thread> workers_;
  bool guarding_ = false;

  mutable std::mutex mutex_;
  std::condition_variable workReady_;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Connection>> returned_;  // to the reception thread
  std::deque<std::unique_ptr<Connection>> ready_;      // to the workers
  std::unordered_map<std::string, int> perAddress_;
  int open_ = 0;
};

}  // namespace server
