// The game's own server, run inside the game's process when the "serverHost" setting is
// empty: it listens on the loopback address on a free port, keeps its database in the
// data folder ("server.db") and hands its address to the game's server client. As an
// engine module it lives exactly as long as the engine; its log lines, written on the
// server's threads, reach the engine log on the main thread at the start of each frame.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/engine.h"
#include "server/server_log.h"

namespace server {
class GameServer;
}

namespace app {

class EmbeddedServer final : public engine::EngineModule {
 public:
  static constexpr const char* kDatabaseFile = "server.db";
  // Whether the database waits for the disk (see server::ServerOptions); test runs,
  // whose data folders are thrown away, turn it off.
  static inline bool syncToDisk = true;

  EmbeddedServer();
  ~EmbeddedServer() override;

  // Starts the server and points Globals at it; false (logged) when it cannot start, and
  // the game then plays offline.
  bool Start();
  bool running() const;
  int port() const;

  void OnFrameStart() override;
  void OnShutdown() override;

 private:
  void Drain();
  std::unique_ptr<server::GameServer> server_;
  struct Lines {
    std::mutex mutex;
    std::deque<std::pair<server::ServerLogLevel, std::string>> queue;
  };
  std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

// Starts the embedded server on the engine when the settings name no server host.
void StartEmbeddedServerIfNeeded(engine::Engine& engine);

}  // namespace app
