/*
 * Plays the game's server over real HTTP while the test decides the replies on its own thread. A
 * server worker records each POST, queues it as a Job and sleeps in WaitFor; Pump calls Serve,
 * which runs the route's handler, stores the reply and wakes the worker to send it. The mutex
 * guards the queue, the received bodies and the handover of replies. The handlers and the held
 * routes are used without it, so they must be changed on the thread that pumps.
 */
#include "tests/support/fake_game_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include "core/helpers/utc.h"
#include "core/startup/globals.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "services/backend/backend_manager.h"
#include "services/messages/token_expiry.h"

namespace testing_support {

namespace {
// How long a worker waits for Serve to answer its request before it gives up with a 503.
constexpr auto kHandlerWait = std::chrono::seconds(30);
// A hanging reply holds its worker this long: past any client time-out in the tests,
// short enough that the pool never runs dry.
constexpr auto kHangSeconds = std::chrono::seconds(4);
}

FakeGameServer::FakeGameServer() : server_(std::make_unique<httplib::Server>()) { Listen(); }

// Sleeping workers must be woken before the join, or it would wait out their time limits. Setting
// the flag under the lock keeps a worker from missing the wake-up between its check and its sleep.
FakeGameServer::~FakeGameServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string FakeGameServer::Host() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeGameServer::Attach() const {
  Globals::SetServerHost(Host());
  // A running client holds its own copy of the address, so changing Globals alone would not move
  // it.
  if (BackendManager* client = BackendManager::instance.Get()) client->ServerAddress = Globals::ServerAddress;
}

void FakeGameServer::On(const std::string& route, Handler handler) { handlers_[route] = std::move(handler); }

void FakeGameServer::AcceptLogins(bool newUser) {
  // Shared by pointer because copies of the handler must go on with one count.
  auto issued = std::make_shared<int>(0);
  On("authenticateWithDeviceId", [newUser, issued](const nlohmann::json&) {
    // Braced elements are evaluated in order, so the increment comes before the name is built: the
    // first login gets sequence 1 and "token-1", the second 2 and "token-2".
    nlohmann::json token = {{"sequence", ++*issued},
                            {"token", "token-" + std::to_string(*issued)},
                            {"expirationTimeUtc", wire::FormatExpiry(Utc::TimestampNow() + 365 * 86400)}};
    return FakeReply::Json({{"error", 0}, {"sessionToken", token}, {"newUser", newUser}, {"shortId", "S1"}});
  });
}

int FakeGameServer::Count(const std::string& route) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = received_.find(route);
  return it == received_.end() ? 0 : static_cast<int>(it->second.size());
}

std::vector<std::string> FakeGameServer::RawBodies(const std::string& route) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = received_.find(route);
  return it == received_.end() ? std::vector<std::string>{} : it->second;
}

nlohmann::json FakeGameServer::LastBody(const std::string& route) const {
  std::vector<std::string> bodies = RawBodies(route);
  // Gives null when nothing was received, and a discarded value instead of an exception when the
  // body is not JSON.
  return bodies.empty() ? nlohmann::json() : nlohmann::json::parse(bodies.back(), nullptr, false);
}

// True only if the condition came to hold within the limit and the server is not stopping. The
// condition runs with the mutex held, so it must not lock it again. A condition that is always
// false makes this a sleep that a stop can cut short.
bool FakeGameServer::WaitFor(const std::function<bool()>& ready, std::chrono::seconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return stopping_ || ready(); }) && !stopping_;
}

void FakeGameServer::Listen() {
  // Enough workers for a test's requests even while some of them hang.
  server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
  // One request per connection: no worker idles on a kept-alive socket when the server stops.
  server_->set_keep_alive_max_count(1);
  server_->Get("/api/krv/", [this](const httplib::Request&, httplib::Response& res) {
    // Pings are answered on the worker without waiting for Serve, which is why their fields are
    // atomic.
    ++pings_;
    if (pingHangs_) WaitFor([] { return false; }, kHangSeconds);
    res.status = pingStatus_;
  });
  server_->Post(R"(/api/krv/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
    // Shared ownership keeps the job alive for Serve even if the worker has given up on it.
    auto job = std::make_shared<Job>();
    job->route = req.matches[1];
    job->body = req.body;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded on arrival, so Count includes requests that are held or never answered.
      received_[job->route].push_back(req.body);
      waiting_.push_back(job);
    }
    if (!WaitFor([&] { return job->answered; }, kHandlerWait)) {
      res.status = 503;
      return;
    }
    // Needs no lock: Serve fills the reply before it sets answered, and leaves the job alone
    // afterwards.
    FakeReply reply = job->reply;
    res.status = reply.status;
    switch (reply.kind) {
      case FakeReply::Kind::Whole:
        res.set_content(reply.body, "application/json");
        break;
      case FakeReply::Kind::Hang:
        WaitFor([] { return false; }, kHangSeconds);
        break;
      case FakeReply::Kind::Drip:
        res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          // Returning true asks for another call, hence one more byte; false ends the transfer.
          return !stopping_ && sink.is_writable() && sink.write("{", 1);
        });
        break;
      case FakeReply::Kind::BreakOff: {
        // The provider runs after this handler has returned, so it needs its own copy of the body.
        std::string body = reply.body;
        res.set_content_provider(body.size(), "application/json",
                                 [body](size_t, size_t, httplib::DataSink& sink) {
                                   // With the default body {"error":0}, 11 bytes are announced and
                                   // 5 are sent.
                                   sink.write(body.data(), body.size() / 2);
                                   return false;  // the connection closes mid-body
                                 });
        break;
      }
    }
  });
  // Binding here, before the thread starts, means the port is known once the constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the loop runs would be lost: wait for it.
  for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeReply FakeGameServer::Answer(const Job& job) {
  auto it = handlers_.find(job.route);
  if (it == handlers_.end()) return FakeReply::Json({{"error", 1}, {"message", "no handler for " + job.route}});
  return it->second(nlohmann::json::parse(job.body, nullptr, false));
}

void FakeGameServer::Serve() {
  std::deque<std::shared_ptr<Job>> jobs;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the whole queue lets handlers run without the lock, so they may call Count or
    // LastBody. It also ends the loop: held jobs go back to waiting_ and are looked at again in
    // the next Serve.
    jobs.swap(waiting_);
  }
  for (auto& job : jobs) {
    if (auto held = held_.find(job->route); held != held_.end()) {
      // The number counts down as requests pass: after Release(route, 2) two go through, and the
      // third finds 0 and waits.
      if (held->second == 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(job);
        continue;
      }
      --held->second;
    }
    FakeReply reply = Answer(*job);
    std::lock_guard<std::mutex> lock(mutex_);
    job->reply = std::move(reply);
    job->answered = true;
  }
  changed_.notify_all();
}

bool Pump(TestGame& game, FakeGameServer* server, const std::function<bool()>& condition, double maxRealSeconds) {
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (server) server->Serve();
    if (condition()) return true;
    // Tested after the condition, so the condition gets at least one check even with a limit of
    // zero.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > maxRealSeconds) return false;
    game.RunFrames(1);
    // Transfers move in real time: give them a moment while any is under way.
    if (engine::HttpModule* http = engine::HttpModule::Current(); http && http->pending() > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void PumpSeconds(TestGame& game, FakeGameServer& server, double seconds) {
  // The small allowance absorbs rounding in the summed frame steps, which could otherwise cost an
  // extra frame.
  double until = engine::Time::realtimeSinceStartup() + seconds - 1e-9;
  // The target is in engine time and the limit in wall-clock time; the 20 seconds are slack for
  // slow frames.
  Pump(game, server, [until] { return engine::Time::realtimeSinceStartup() >= until; }, seconds + 20);
}

bool PumpReplies(TestGame& game, FakeGameServer& server, double maxRealSeconds) {
  // Holds at once if the client has sent nothing yet.
  return Pump(game, server, [] { return BackendManager::RequestsInFlight() == 0; }, maxRealSeconds);
}

int RefusingPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then reads back. The socket never
  // listens; if a call fails the result is 0.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

}  // namespace testing_support
