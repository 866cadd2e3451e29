// treadfire-server: the game server on its own, for several games to share.
//
//   treadfire-server --port P --db FILE [--host ADDRESS] [--data-dir D] [--threads N]
//                    [--country CC]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "server/game_server.h"
#include "server/locale_country.h"

namespace {

// Set by the signal handler and polled by main. A handler may do little more than store to such a
// variable, so the actual shutdown is left to main's loop.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

const char* kUsage =
    "treadfire-server [options]\n"
    "  --port P          port to listen on (default 8787)\n"
    "  --db FILE         SQLite database file (default treadfire-server.db)\n"
    "  --host ADDRESS    address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
    "  --data-dir D      the game's data folder with variables.json and events.json\n"
    "  --threads N       request workers (default 16)\n"
    "  --country CC      country code of new players (default: from the locale)\n"
    "  --help            this text\n";

// Succeeds only when strtol read the text to its end and the value lies in lo..hi; out is written
// on success alone. "80x" stops at the x and fails, and a number too long for strtol comes back as
// LONG_MIN or LONG_MAX, which the ranges used here reject.
bool Number(const std::string& text, int lo, int hi, int& out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// Defaults are set first and options overwrite them, so the last of a repeated option wins. The
// exit code is 0 after --help or a requested stop, 1 when the server does not start and 2 for
// wrong usage.
int main(int argc, char** argv) {
  server::ServerOptions options;
  options.port = 8787;
  options.databasePath = "treadfire-server.db";
  options.dataDir = TREADFIRE_SERVER_DATA_DIR;
  options.threads = 16;
  options.defaultCountryCode = server::CountryFromLocale();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Everything except --help takes a value, so even an unknown option in last place is reported
    // as needing one.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "treadfire-server: %s needs a value\n\n%s", arg.c_str(), kUsage);
      return 2;
    }
    std::string value = argv[++i];
    bool ok = true;
    if (arg == "--port") ok = Number(value, 1, 65535, options.port);
    else if (arg == "--db") options.databasePath = value;
    else if (arg == "--host") options.host = value;
    else if (arg == "--data-dir") options.dataDir = value;
    else if (arg == "--threads") ok = Number(value, 1, 64, options.threads);
    else if (arg == "--country") options.defaultCountryCode = value;
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "treadfire-server: bad option %s %s\n\n%s", arg.c_str(), value.c_str(), kUsage);
      return 2;
    }
  }
  // Installed before Start, so a signal during startup sets the flag and ends the loop below at
  // once instead of killing the process halfway.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  server::GameServer gameServer;
  std::string error;
  if (!gameServer.Start(options, error)) {
    std::fprintf(stderr, "treadfire-server: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "treadfire-server: serving %s%s (database %s)\n", gameServer.BaseUrl().c_str(),
               server::GameServer::kApiPath, options.databasePath.c_str());
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  gameServer.Stop();
  return 0;
}
