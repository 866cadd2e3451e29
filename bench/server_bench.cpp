// The game server on loopback with 8 clients: "fetchEventStatus" requests a second and
// the 99th percentile of their latency (goals: at least 2,000 a second, p99 at most
// 20 ms). Each client keeps one connection open, as the game's client does.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/content/content_folder.h"
#include "server/game_server.h"

namespace {

void BM_ServerEventStatus8Clients(benchmark::State& state) {
  server::ServerOptions options;
  options.databasePath = ":memory:";
  options.dataDir = engine::ContentFolder::Find().root();
  options.threads = 16;
  options.log = [](server::ServerLogLevel, const std::string&) {};
  server::GameServer gameServer;
  std::string error;
  if (!gameServer.Start(options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  constexpr int kClients = 8;
  constexpr int kPerClient = 2000;
  const std::string body = R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""}})";
  for (auto _ : state) {
    std::vector<std::vector<double>> latencies(kClients);
    std::vector<int> failures(kClients, 0);
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", gameServer.port());
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);  // as libcurl, the game's client, does
        latencies[c].reserve(kPerClient);
        for (int i = 0; i < kPerClient; ++i) {
          auto t0 = std::chrono::steady_clock::now();
          auto res = client.Post("/api/krv/fetchEventStatus", body, "application/json");
          auto t1 = std::chrono::steady_clock::now();
          if (!res || res->status != 200) ++failures[c];
          latencies[c].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
      });
    }
    for (auto& t : clients) t.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    int failed = 0;
    for (int f : failures) failed += f;
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_ms"] = all[all.size() / 2];
    state.counters["p99_ms"] = all[all.size() * 99 / 100];
    state.counters["failed"] = failed;
    state.SetIterationTime(seconds);
  }
  gameServer.Stop();
}
BENCHMARK(BM_ServerEventStatus8Clients)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
