// The game server: the routes of GameService over HTTP (cpp-httplib), listening on one
// address and port with its own worker threads. The game starts one on the loopback
// address inside its own process; `treadfire-server` runs one alone.
//
//   GameServer server;
//   if (!server.Start(options, error)) ...;
//   use "http://127.0.0.1:" + server.port() + "/api/krv/"
//   server.Stop();
//
// Requests are POSTs of JSON to "/api/krv/<route>"; a GET of "/api/krv/" answers the
// client's ping. A body must come with one length and without transfer or content
// encodings, within its route's cap; anything else is refused before it is read.
// Requests are read whole before a worker answers them, each within its deadlines, and
// an address holds a bounded number of connections (GuardedServer).
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "server/service/server_options.h"

namespace server {

class GameService;
class GuardedServer;

class GameServer {
 public:
  static constexpr const char* kApiPath = "/api/krv/";

  GameServer();
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Opens the service, binds (port 0: a free one) and serves on a thread of its own.
  bool Start(const ServerOptions& options, std::string& error);
  // Stops listening, finishes the requests in progress and joins the threads.
  void Stop();
  bool running() const { return listener_.joinable(); }
  int port() const { return port_; }
  // "http://host:port", the scheme and host a client's settings name.
  std::string BaseUrl() const;

 private:
  std::unique_ptr<GameService> service_;
  std::unique_ptr<GuardedServer> http_;
  std::thread listener_;
  std::string host_;
  int port_ = 0;
};

}  // namespace server
