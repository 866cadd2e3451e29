// The game server on loopback and its clients, for the server's benchmarks. Each client
// is a thread with one kept-alive connection (no Nagle delay, as libcurl, the game's
// client, sends) that posts its requests one after the other and times each reply.
#pragma once

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/content_folder.h"
#include "server/game_server.h"

// A server on an in-memory database over the shipped content, with `threads` workers and
// its log muted.
inline server::ServerOptions QuietServerOptions(int threads) {
  server::ServerOptions options;
  options.databasePath = ":memory:";
  options.dataDir = engine::ContentFolder::Find().root();
  options.threads = threads;
  options.log = [](server::ServerLogLevel, const std::string&) {};
  return options;
}

// One round of requests from every client: their latencies in milliseconds, sorted.
struct ClientRound {
  std::vector<double> latenciesMs;
  int failed = 0;
  double seconds = 0;

  double Percentile(int p) const { return latenciesMs[latenciesMs.size() * static_cast<size_t>(p) / 100]; }
  // The round's p50, p99 and failures as the benchmark's counters, its time as the
  // iteration's (for UseManualTime).
  void Report(benchmark::State& state) const {
    state.counters["p50_ms"] = Percentile(50);
    state.counters["p99_ms"] = Percentile(99);
    state.counters["failed"] = failed;
    state.SetIterationTime(seconds);
  }
  double RequestsPerSecond() const { return static_cast<double>(latenciesMs.size()) / seconds; }
};

// One client a body, each posting its body `perClient` times to `path`. A reply counts as
// failed unless it is a 200 that `good` (when given) accepts.
inline ClientRound RunLoopbackClients(int port, const std::string& path, const std::vector<std::string>& bodies,
                                      int perClient,
                                      const std::function<bool(const httplib::Response&)>& good = nullptr) {
  std::vector<std::vector<double>> latencies(bodies.size());
  std::vector<int> failures(bodies.size(), 0);
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (size_t c = 0; c < bodies.size(); ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      latencies[c].reserve(static_cast<size_t>(perClient));
      for (int i = 0; i < perClient; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        auto res = client.Post(path, bodies[c], "application/json");
        auto t1 = std::chrono::steady_clock::now();
        if (!res || res->status != 200 || (good && !good(*res))) ++failures[c];
        latencies[c].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
    });
  }
  for (auto& t : clients) t.join();
  ClientRound round;
  round.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (size_t c = 0; c < bodies.size(); ++c) {
    round.latenciesMs.insert(round.latenciesMs.end(), latencies[c].begin(), latencies[c].end());
    round.failed += failures[c];
  }
  std::sort(round.latenciesMs.begin(), round.latenciesMs.end());
  return round;
}
