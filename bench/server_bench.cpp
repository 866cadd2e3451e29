// The game server on loopback with 8 clients: "fetchEventStatus" requests a second and
// the 99th percentile of their latency (goals: at least 2,000 a second, p99 at most
// 20 ms). Each client keeps one connection open, as the game's client does. And one
// client beside 64 slow sockets that dribble a header or a body a byte a second (goal:
// p99 at most 100 ms).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/loopback_clients.h"
#include "server/game_server.h"

namespace {

void BM_ServerEventStatus8Clients(benchmark::State& state) {
  server::GameServer gameServer;
  std::string error;
  if (!gameServer.Start(QuietServerOptions(16), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  constexpr int kClients = 8;
  constexpr int kPerClient = 2000;
  const std::string body = R"({"token":{"sequence":0,"token":"","expirationTimeUtc":""}})";
  for (auto _ : state) {
    const ClientRound round =
        RunLoopbackClients(gameServer.port(), "/api/krv/fetchEventStatus", std::vector<std::string>(kClients, body), kPerClient);
    state.counters["requests_per_s"] = round.RequestsPerSecond();
    round.Report(state);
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
  server::GameServer gameServer;
  std::string error;
  if (!gameServer.Start(QuietServerOptions(8), error)) {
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
    const ClientRound round = RunLoopbackClients(gameServer.port(), "/api/krv/fetchEventStatus", {body}, kRequests);
    round.Report(state);
    state.counters["max_ms"] = round.latenciesMs.back();
  }
  dribbling = false;
  dribbler.join();
  for (auto& s : slow) ::close(s.fd);
  gameServer.Stop();
}
BENCHMARK(BM_ServerEventStatusBeside64SlowSockets)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
