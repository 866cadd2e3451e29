// The game-server client's cost per frame: frames with 10 requests waiting for their
// replies (each polled by its reply routine while curl drives the transfers), against
// frames with none (goal: at most 50 µs with 10 in flight). The server holds every
// request unanswered until the measurement is over.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/net/http_client.h"
#include "engine/scene/game_object.h"
#include "engine/storage/filesystem.h"
#include "services/backend/backend_manager.h"

namespace {

// A server that answers nothing until released.
struct HoldingServer {
  HoldingServer() {
    http.new_task_queue = [] { return new httplib::ThreadPool(16); };
    http.Post(R"(/api/krv/(\w+))", [this](const httplib::Request&, httplib::Response& res) {
      {
        std::unique_lock lock(mutex);
        ++arrived;
        released.wait_for(lock, std::chrono::seconds(60), [this] { return open; });
      }
      res.set_content(R"({"error":0,"countryCode":"FI"})", "application/json");
    });
    port = http.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { http.listen_after_bind(); });
    // A stop before the loop runs would be lost: wait for it.
    for (int i = 0; i < 2000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HoldingServer() {
    Release();
    http.stop();
    thread.join();
  }
  void Release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    released.notify_all();
  }
  int Arrived() {
    std::lock_guard lock(mutex);
    return arrived;
  }
  httplib::Server http;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable released;
  int arrived = 0;
  bool open = false;
  int port = 0;
};

void BM_ClientFrameWithRequestsInFlight(benchmark::State& state) {
  const int inFlight = static_cast<int>(state.range(0));
  HoldingServer server;
  std::string dir = (std::filesystem::temp_directory_path() / "treadfire-bench-backend").string();
  engine::Files::SetDataDir(dir);
  engine::ManualClock clock;
  engine::Engine engine({.clock = &clock});
  engine.AddModule<engine::HttpModule>();
  BackendManager::ResetStatics();
  BackendManager::requestTimeoutSeconds = 120;
  // The client without its login and ping: only the requests below are in flight.
  BackendManager* client = engine::GameObject::Create("BackendManager")->AddComponent<BackendManager>();
  BackendManager::instance = client;
  client->ServerAddress = "http://127.0.0.1:" + std::to_string(server.port) + "/api/krv/";
  int answered = 0;
  for (int i = 0; i < inFlight; ++i) BackendManager::FetchCountryCode([&](const FetchCountryCodeResponse&) { ++answered; });
  // Let every request reach the server first: from then on each frame only polls.
  auto frame = [&] {
    clock.Advance(1.0 / 60);
    engine.RunFrame();
  };
  for (int i = 0; i < 5000 && server.Arrived() < inFlight; ++i) {
    frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (auto _ : state) frame();
  state.counters["in_flight"] = BackendManager::RequestsInFlight();
  server.Release();
  for (int i = 0; i < 5000 && answered < inFlight; ++i) {
    frame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (answered != inFlight) state.SkipWithError("not every request was answered");
  BackendManager::requestTimeoutSeconds = 10;
  BackendManager::instance.Reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ClientFrameWithRequestsInFlight)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
