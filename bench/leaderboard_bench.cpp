// The game server's "fetchLeaderboard" with 10,000 players in the running event's
// standings, on loopback with 8 clients (each a logged-in player with a place of its own,
// one kept-alive connection each): requests a second and the 99th percentile of their
// latency (goal: p99 at most 20 ms). With one client, the time of one reply alone.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/loopback_clients.h"
#include "engine/content/content_folder.h"
#include "server/content/event_schedule.h"
#include "server/db/database.h"
#include "server/db/schema.h"
#include "server/game_server.h"
#include "services/messages/messages.h"
#include "services/messages/wire_json.h"

namespace {

constexpr int kPlayers = 10000;
constexpr int kPerClient = 500;

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// 10,000 players with a result in the week's event: best runs of 0 to 15 wins, streaks,
// wins of the day, names and countries.
bool Populate(const std::string& path, const server::EventWeek& week, int64_t now, std::string& error) {
  // The schema must be in place before the statements are prepared, since they name its tables.
  // All the inserts share one transaction, so 10,000 players cost one commit instead of one for
  // each row.
  server::Database db;
  if (!db.Open(path, error) || !server::ApplySchema(db, error, false)) return false;
  server::Transaction tx(db);
  server::Statement player = db.Prepare("INSERT INTO players (short_id, name, country_code, created_at) VALUES (?, ?, ?, ?)");
  server::Statement standing = db.Prepare(
      "INSERT INTO event_players (event_id, player_id, event_end, best_wins, best_reached_at, best_streak, day, "
      "day_wins, results, name, country_code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // The fixed seed makes the random wins and times the same sequence on every run, so runs are
  // comparable.
  std::mt19937 random(7);
  const char* countries[] = {"FI", "DE", "US", "BR", "JP", "IN"};
  for (int i = 0; i < kPlayers; ++i) {
    std::string name = "Player" + std::to_string(i);
    player.Reset();
    if (!player.Bind(1, "B" + std::to_string(i)).Bind(2, name).Bind(3, countries[i % 6]).Bind(4, now).Run()) {
      error = player.error();
      return false;
    }
    // From 0 to 15. A best of 7, for example, gives a streak of 7 / 2 + 1 = 4 and 7 + 3 = 10
    // results; the results are at least 3, so every row passes the filter of the count below.
    int best = static_cast<int>(random() % 16);
    standing.Reset();
    // LastInsertId is the player row inserted just above, so this must be bound before the
    // standing's own insert runs.
    standing.Bind(1, week.id).Bind(2, db.LastInsertId()).Bind(3, week.endTime).Bind(4, best);
    standing.Bind(5, week.startTime + static_cast<int64_t>(random() % 86400)).Bind(6, best / 2 + 1);
    // The day is stored as whole days since the Unix epoch.
    standing.Bind(7, now / 86400).Bind(8, static_cast<int>(random() % 8)).Bind(9, best + 3).Bind(10, name);
    standing.Bind(11, countries[i % 6]);
    if (!standing.Run()) {
      error = standing.error();
      return false;
    }
  }
  // The number of players at each best is kept in a table of its own, at most 16 rows here. It is
  // derived from the standings, so it has to be filled after them and within the same transaction.
  if (!db.Run("INSERT INTO event_win_counts (event_id, best_wins, players) SELECT event_id, best_wins, COUNT(*) "
              "FROM event_players WHERE results > 0 GROUP BY event_id, best_wins", &error))
    return false;
  return tx.Commit();
}

// The route comes from the request's type, and only the reply's type has to be named by the
// caller. The error is preset, so a post that gets no response returns UnknownError instead of
// looking like a success.
template <class Reply, class Request>
Reply Send(httplib::Client& client, const Request& request) {
  Reply reply;
  reply.error = BackendError::UnknownError;
  auto res = client.Post((std::string("/api/krv/") + Request::RequestRoute).c_str(), wire::ToJson(request), "application/json");
  if (res) wire::Merge(res->body, reply);
  return reply;
}

// Fills a database file, starts the server on it, logs the clients in over HTTP and only then
// times rounds of leaderboard requests. Once the folder exists, each way out removes it.
void BM_ServerLeaderboard10000Players(benchmark::State& state) {
  const int kClients = static_cast<int>(state.range(0));
  std::string dataDir = engine::ContentFolder::Find().root();
  server::EventSchedule schedule;
  server::DataProblems problems;
  if (!server::EventSchedule::Load(dataDir + "/events.json", schedule, problems)) {
    state.SkipWithError("events.json");
    return;
  }
  int64_t now = Now();
  server::EventWeek week = schedule.WeekAt(now);
  if (!week.Contains(now)) {
    state.SkipWithError("no event is running now (the weekly pause)");
    return;
  }
  // The process id keeps two benchmark processes running at once out of each other's database.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("treadfire_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "server.db").string();
  std::string error;
  if (!Populate(path, week, now, error)) {
    state.SkipWithError(error.c_str());
    std::filesystem::remove_all(dir);
    return;
  }
  server::ServerOptions options = QuietServerOptions(16);
  // Replaces the in-memory default of QuietServerOptions; without it the server would not see the
  // rows written by Populate.
  options.databasePath = path;
  options.syncToDisk = false;
  server::GameServer gameServer;
  if (!gameServer.Start(options, error)) {
    state.SkipWithError(error.c_str());
    std::filesystem::remove_all(dir);
    return;
  }
  // Each client is a player with a few wins, so its reply has the places around it.
  std::vector<BackendSessionToken> tokens;
  {
    httplib::Client setup("127.0.0.1", gameServer.port());
    for (int c = 0; c < kClients; ++c) {
      AuthenticateWithDeviceIdRequest login;
      login.deviceId = "bench-" + std::to_string(c);
      tokens.push_back(Send<AuthenticateWithDeviceIdResponse>(setup, login).sessionToken);
      // Client c posts c + 1 wins: the first posts one and the eighth posts eight, so the clients
      // differ in their number of wins.
      for (int w = 0; w <= c; ++w) {
        PostEventResultRequest result;
        result.token = tokens.back();
        result.result = 1;
        result.challenge.name = "Bench";
        Send<PostEventResultResponse>(setup, result);
      }
    }
  }
  // Serialised ahead of the rounds, so building the JSON is not part of the measured time.
  // RunLoopbackClients starts one thread for each body.
  std::vector<std::string> bodies;
  for (const BackendSessionToken& token : tokens) {
    FetchLeaderboardRequest request;
    request.token = token;
    bodies.push_back(wire::ToJson(request));
  }
  // A 200 reply without the player's own position counts as failed, so a leaderboard that lacks it
  // shows up in the failed counter.
  const auto placed = [](const httplib::Response& res) { return res.body.find("\"selfPosition\"") != std::string::npos; };
  // With 8 clients a round is 8 * 500 = 4000 requests, and its p99 is the sorted latency at index
  // 3960. The counters are assigned, not added up, so those of the last round are reported. Report
  // also sets the iteration's time, which UseManualTime relies on.
  for (auto _ : state) {
    const ClientRound round = RunLoopbackClients(gameServer.port(), "/api/krv/fetchLeaderboard", bodies, kPerClient, placed);
    state.counters["requests_per_s"] = round.RequestsPerSecond();
    round.Report(state);
  }
  // The server is stopped before its database file is removed from under it.
  gameServer.Stop();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ServerLeaderboard10000Players)->Arg(8)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
