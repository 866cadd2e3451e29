// The one sender every route goes through, the reply handling with the new login after
// an invalid token, and the ping loop.
#include <algorithm>

#include "core/startup/globals.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "services/backend/backend_manager.h"

namespace {

// A reply larger than this is refused (a cloud copy is at most 1 MB on the server).
constexpr size_t kMaxReplyBytes = 4u << 20;

engine::HttpOptions Options(float timeoutSeconds) {
  engine::HttpOptions o;
  o.timeoutSeconds = timeoutSeconds;
  o.connectTimeoutSeconds = std::min(5.0f, timeoutSeconds);
  o.maxBodyBytes = kMaxReplyBytes;
  return o;
}

// Counts a request from its send until its reply routine has ended, however it ends.
struct InFlight {
  int& count;
  explicit InFlight(int& c) : count(c) { ++count; }
  ~InFlight() { --count; }
};

// The client stopped before the request could go: its caller still gets its one answer.
void NotSent(BackendResponse& response, const std::function<void()>& deliver) {
  response.message = "the server client is not running";
  deliver();
}

bool IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host.rfind("127.", 0) == 0 || host == "[::1]";
}

}  // namespace

bool BackendManager::HasServerAddress() {
  BackendManager* self = instance.Get();
  return self ? !self->ServerAddress.empty() : !Globals::ServerAddress.empty();
}

void BackendManager::Send(std::shared_ptr<PendingRequest> pending) {
  pending->response->error = BackendError::UnknownError;
  if (!CanSend()) {
    NotSent(*pending->response, pending->deliver);
    return;
  }
  if (ServerAddress.empty()) ServerAddress = Globals::ServerAddress;
  if (ServerAddress.empty()) {
    // No server to ask (the game's own could not start): offline, and no bare route
    // name goes out to be looked up as a host.
    static bool told = false;
    if (!told) engine::Log::Warning("Server: no server address; the game plays offline");
    told = true;
    pending->response->message = "offline: no server address";
    pending->deliver();
    return;
  }
  // Sent now, it would go without a session and be turned away: wait for the login.
  if (pending->waitsForLogin && loginInFlight && !IsAuthenticated()) {
    StartRoutine(SendAfterLogin(std::move(pending)));
    return;
  }
  Transmit(std::move(pending));
}

engine::Routine BackendManager::SendAfterLogin(std::shared_ptr<PendingRequest> pending) {
  InFlight counted(requestsInFlight);
  double deadline = engine::Time::realtimeSinceStartup() + requestTimeoutSeconds;
  auto settled = [deadline] {
    return IsAuthenticated() || !loginInFlight || engine::Time::realtimeSinceStartup() >= deadline;
  };
  co_await engine::WaitUntil{settled};
  BackendManager* self = instance.Get();
  if (self && self->CanSend()) self->Transmit(std::move(pending));
  else NotSent(*pending->response, pending->deliver);
}

void BackendManager::Transmit(std::shared_ptr<PendingRequest> pending) {
  std::string body = pending->body(_sessionToken.value_or(BackendSessionToken{}));
  engine::HttpOptions options = Options(requestTimeoutSeconds);
  options.headers = {"Content-Type: application/json", "Accept: application/json"};
  auto web = engine::Http::Post(ServerAddress + pending->route, body, options);
  StartRoutine(ReplyRoutine(std::move(pending), std::move(web)));
}

engine::Routine BackendManager::ReplyRoutine(std::shared_ptr<PendingRequest> pending,
                                             std::shared_ptr<engine::WebRequest> web) {
  InFlight counted(requestsInFlight);
  auto done = [web] { return web->isDone(); };
  co_await engine::WaitUntil{done};
  BackendManager* self = instance.Get();
  if (!self || !self->HandleReply(*pending, *web)) co_return;

  // InvalidToken: the caller hears nothing of it. Log in again (or join the login under
  // way), wait for the session and resend; a failed login is the caller's one answer.
  if (++pending->relogins > kMaxRelogins) {
    engine::Log::Warning(engine::Str("Server: ", pending->route, " still refuses the session after ", kMaxRelogins,
                                     " new logins"));
    pending->deliver();
    co_return;
  }
  uint64_t seen = loginsFinished;
  self->EraseToken();
  if (!loginInFlight) self->Relogin();
  double deadline = engine::Time::realtimeSinceStartup() + reloginPause + kReloginWaitSeconds;
  auto settled = [seen, deadline] {
    return IsAuthenticated() || loginsFinished > seen || engine::Time::realtimeSinceStartup() >= deadline;
  };
  co_await engine::WaitUntil{settled};
  self = instance.Get();
  if (!self) co_return;
  if (IsAuthenticated()) {
    self->Send(pending);
    co_return;
  }
  BackendResponse& response = *pending->response;
  response.error = loginsFinished > seen && lastLoginError != BackendError::Ok ? lastLoginError
                                                                              : BackendError::UnknownError;
  response.message = "the new login failed";
  engine::Log::Warning(engine::Str("Server: ", pending->route, " is not sent again: the new login failed"));
  pending->deliver();
}

bool BackendManager::HandleReply(PendingRequest& pending, const engine::WebRequest& web) {
  BackendResponse& response = *pending.response;
  if (!web.gotReply()) {
    engine::Log::Warning(engine::Str("Server: ", pending.route, " got no reply (", web.error(), ")"));
    // The server is out of reach until a ping or a request is answered again.
    engine::Network::SetReachable(false);
    if (!pingServerRoutine) pingServerRoutine = StartRoutine(PingRoutine());
  } else {
    engine::Network::SetReachable(true);
    if (wire::ReadResult read = pending.read(web.body()); !read)
      engine::Log::Error(engine::Str("Server: the reply of ", pending.route, " (HTTP status ", web.responseCode(),
                                     ") is not readable: ", read.error));
  }
  if (response.error == BackendError::Ok) {
    HasConnected = true;
    // The session works: the next refusal is answered by a prompt new login again.
    if (!pending.isLogin) reloginPause = 0;
    if (pingServerRoutine) {
      StopRoutine(pingServerRoutine);
      pingServerRoutine = {};
    }
  } else if (!response.message.empty()) {
    engine::Log::Info(engine::Str("Server: ", pending.route, " answered ", static_cast<int>(response.error), ": ",
                                  response.message));
  }
  if (response.error != BackendError::InvalidToken || pending.isLogin) {
    pending.deliver();
    return false;
  }
  return true;
}

engine::Routine BackendManager::PingRoutine() {
  for (;;) {
    BackendManager* self = instance.Get();
    if (!self) co_return;
    if (self->ServerAddress.empty()) self->ServerAddress = Globals::ServerAddress;
    if (self->ServerAddress.empty()) {
      // Nothing to ping: offline until an address is known.
      HasConnected = false;
      co_await engine::WaitForSecondsRealtime{2};
      continue;
    }
    auto web = engine::Http::Get(self->ServerAddress, Options(pingTimeoutSeconds));
    auto done = [web] { return web->isDone(); };
    co_await engine::WaitUntil{done};
    // Any status is an answer; real time, so a paused game keeps pinging.
    engine::Network::SetReachable(web->gotReply());
    if (web->gotReply()) {
      HasConnected = true;
      co_await engine::WaitForSecondsRealtime{60};
    } else {
      HasConnected = false;
      co_await engine::WaitForSecondsRealtime{2};
    }
  }
}

void BackendManager::WarnOfPlainHttp() const {
  static std::string warnedFor;
  if (ServerAddress.rfind("http://", 0) != 0 || ServerAddress == warnedFor) return;
  std::string host = ServerAddress.substr(7, ServerAddress.find('/', 7) - 7);
  if (host.empty()) return;
  host = host.front() == '[' ? host.substr(0, host.find(']') + 1) : host.substr(0, host.find(':'));
  if (IsLoopbackHost(host)) return;
  warnedFor = ServerAddress;
  engine::Log::Warning("Server: " + host + " is reached over plain http; the session and the cloud copy travel unencrypted");
}
