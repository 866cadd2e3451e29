// The game server on loopback with 8 clients: "fetchEventStatus" requests a second and
// the 99th percentile of their latency (goals: at least 2,000 a second, p99 at most
// 20 ms). Each client keeps one connection open, as the game's client does. And one
// client beside 64 slow sockets that dribble a header or a body a byte a second (goal:
// p99 at most 100 ms).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

int ConnectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void BM_ServerEventStatusBeside64SlowSockets(benchmark::State& state) {
  server::ServerOptions options;
  options.databasePath = ":memory:";
  options.dataDir = engine::ContentFolder::Find().root();
  options.threads = 8;
  options.log = [](server::ServerLogLevel, const std::string&) {};
  server::GameServer gameServer;
  std::string error;
  if (!gameServer.Start(options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string body = R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""}})";
  const std::string header = "POST /api/krv/fetchEventStatus HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n";
  // Even sockets dribble the header, odd ones the body; one the server closed (408) is
  // opened again, so 64 stay open.
  struct Slow {
    int fd = -1;
    size_t sent = 0;
  };
  std::vector<Slow> slow(64);
  auto open = [&](size_t i) {
    slow[i].fd = ConnectLoopback(gameServer.port());
    slow[i].sent = 0;
    if (i % 2 == 1 && slow[i].fd >= 0) {
      ::send(slow[i].fd, header.data(), header.size(), MSG_NOSIGNAL);
      slow[i].sent = header.size();
    }
  };
  for (size_t i = 0; i < slow.size(); ++i) open(i);
  std::atomic<bool> dribbling{true};
  std::thread dribbler([&] {
    const std::string whole = header + body;
    while (dribbling) {
      for (size_t i = 0; i < slow.size(); ++i) {
        char sink[512];
        if (::recv(slow[i].fd, sink, sizeof sink, MSG_DONTWAIT) == 0 ||
            (slow[i].sent < whole.size() &&
             ::send(slow[i].fd, whole.data() + slow[i].sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1)) {
          ::close(slow[i].fd);
          open(i);
          continue;
        }
        ++slow[i].sent;
      }
      for (int t = 0; t < 10 && dribbling; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  constexpr int kRequests = 2000;
  for (auto _ : state) {
    httplib::Client client("127.0.0.1", gameServer.port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> latencies;
    latencies.reserve(kRequests);
    int failed = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      auto res = client.Post("/api/krv/fetchEventStatus", body, "application/json");
      auto t1 = std::chrono::steady_clock::now();
      if (!res || res->status != 200) ++failed;
      latencies.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
    state.counters["max_ms"] = latencies.back();
    state.counters["failed"] = failed;
    state.SetIterationTime(seconds);
  }
  dribbling = false;
  dribbler.join();
  for (auto& s : slow) ::close(s.fd);
  gameServer.Stop();
}
BENCHMARK(BM_ServerEventStatusBeside64SlowSockets)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
