// Web requests over libcurl, polled from the frame loop so that every result arrives on
// the main thread, and the device's internet reachability.
//
//   auto request = engine::Http::Get(url);
//   while (!request->isDone()) co_await engine::NextFrame{};
//   if (request->error().empty()) Use(request->body());
//
// Requests run on curl's multi interface: the module drives them a little at the start
// of every frame and never blocks the frame. Peer and host verification stay on, only
// http and https are allowed (redirects included), and every request has a connect and a
// total time-out and a cap on the body size, so a slow or hostile server ends in an
// error instead of a stuck or bloated request. A request whose owner went away is
// simply forgotten: the module keeps the transfer alive through shared state, never a
// pointer into a routine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {

// A time-out is reached when both the wall clock and the engine's unscaled frame time
// (whose step is capped per frame) have passed it: a reply that came while the game was
// busy in one long frame is still read, and fast frames on a simulated clock do not cut
// a transfer short.
struct HttpOptions {
  float timeoutSeconds = 10;         // the whole transfer
  float connectTimeoutSeconds = 5;
  size_t maxBodyBytes = 8u << 20;    // a larger reply ends with an error
  // Extra request headers, each "Name: value".
  std::vector<std::string> headers;
  // Redirects are followed for GETs; a POST never follows one (its body and headers
  // would go to another address).
  bool followRedirects = true;
};

// One request's state. Read it on the main thread; it changes only in the frame loop.
class WebRequest {
 public:
  bool isDone() const { return done_; }
  // Empty on success (a transfer that finished with a 2xx status).
  const std::string& error() const { return error_; }
  // The server answered with a whole reply, whatever its status (a 404 or 500 counts);
  // false after a refused connection, a time-out, a broken transfer or an oversized body.
  bool gotReply() const { return done_ && replied_; }
  long responseCode() const { return status_; }
  const std::string& body() const { return body_; }
  const std::string& url() const { return url_; }

  // Runs once on the main thread when the request is done (at once if it already is).
  void OnDone(std::function<void(const WebRequest&)> fn);

 private:
  friend class HttpModule;
  friend class Http;
  void Finish(long status, std::string error, bool replied = false);
  std::string url_;
  std::string body_;
  std::string error_;
  long status_ = 0;
  bool done_ = false;
  bool replied_ = false;
  size_t maxBody_ = 0;
  std::vector<std::function<void(const WebRequest&)>> onDone_;
};

// The module that owns the transfers. Add it to the engine once (game_setup).
class HttpModule final : public EngineModule {
 public:
  HttpModule();
  ~HttpModule() override;
  static HttpModule* Current();

  std::shared_ptr<WebRequest> Get(const std::string& url, const HttpOptions& options = {});
  // A POST of the body; redirects are not followed.
  std::shared_ptr<WebRequest> Post(const std::string& url, const std::string& body, const HttpOptions& options = {});
  // Transfers still running.
  int pending() const;

  // For runs on a simulated clock that must replay: the start of each frame waits until
  // every transfer under way has ended (each within its own time-outs), so a reply lands
  // in the frame after its request however fast the server answers. Off: a frame never
  // waits, and replies land when they come.
  bool waitForReplies = false;

  void OnFrameStart() override;
  void OnShutdown() override;

 private:
  std::shared_ptr<WebRequest> Start(const std::string& url, const std::string* postBody, const HttpOptions& options);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class Http {
 public:
  // A GET through the current engine's module. Without one the request is done at
  // once with an error.
  static std::shared_ptr<WebRequest> Get(const std::string& url, const HttpOptions& options = {});
  static std::shared_ptr<WebRequest> Post(const std::string& url, const std::string& body,
                                          const HttpOptions& options = {});
  // Percent-encodes text for one part of an address (every byte but A-Z a-z 0-9 - . _ ~).
  static std::string Escape(const std::string& text);

 private:
  static std::shared_ptr<WebRequest> Unavailable(const std::string& url);
};

// Whether the game's server can be reached. It starts true; the application's server client
// sets it from every answer or silence of its server (pings and requests), and
// tests set it as they need.
class Network {
 public:
  static bool IsReachable() { return reachable_; }
  static void SetReachable(bool reachable) { reachable_ = reachable; }

 private:
  static inline bool reachable_ = true;
};

}  // namespace engine
