/*
 * Runs the game server inside the game and carries its log lines over to the engine log. Start
 * fills in the options, starts the server and then publishes its address through Globals. Server
 * threads append lines to a locked queue, which Drain empties at each frame start and once more
 * after the server has stopped. The queue is held by a shared pointer that the log callback also
 * owns, so it stays valid for as long as the callback does.
 */
#include "app/embedded_server.h"

#include "core/startup/globals.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "server/game_server.h"
#include "server/locale_country.h"

namespace app {

EmbeddedServer::EmbeddedServer() : server_(std::make_unique<server::GameServer>()) {}

// Shutdown may already have happened through the engine; OnShutdown returns early when the server
// no longer runs.
EmbeddedServer::~EmbeddedServer() { OnShutdown(); }

bool EmbeddedServer::Start() {
  server::ServerOptions options;
  options.host = "127.0.0.1";
  // Port 0 lets the system pick a free port, so the address is known only after the start has
  // succeeded.
  options.port = 0;
  options.databasePath = engine::Files::DataDir() + "/" + kDatabaseFile;
  engine::Content* content = engine::Content::Current();
  // The content folder in use, with any folder laid over it.
  engine::ContentFolder folder = content ? content->folder() : engine::ContentFolder::Find();
  options.dataDir = folder.root();
  // The folder is captured by value, because the callback outlives this function.
  options.dataFile = [folder](const std::string& file) { return folder.PathOf(file); };
  options.threads = 8;
  options.syncToDisk = syncToDisk;
  // The opponents' draw follows the game's seed, so a replayed run meets the same ones.
  if (auto* engine = engine::Engine::Current()) options.opponentSeed = engine->seed() ^ 0x6f70706f6e656e74ull;
  options.defaultCountryCode = server::CountryFromLocale();
  // A bounded queue: a flood of lines between two frames keeps the newest ones.
  options.log = [lines = lines_](server::ServerLogLevel level, const std::string& line) {
    std::lock_guard lock(lines->mutex);
    // Dropping the oldest line before adding the new one keeps the queue at 1000 lines or fewer.
    if (lines->queue.size() >= 1000) lines->queue.pop_front();
    lines->queue.emplace_back(level, line);
  };
  std::string error;
  if (!server_->Start(options, error)) {
    engine::Log::Error("Embedded server: " + error + "; the game plays offline");
    return false;
  }
  Globals::SetServerHost(server_->BaseUrl());
  engine::Log::Info("Embedded server: listening on " + server_->BaseUrl());
  return true;
}

bool EmbeddedServer::running() const { return server_ && server_->running(); }

int EmbeddedServer::port() const { return server_ ? server_->port() : 0; }

void EmbeddedServer::Drain() {
  std::deque<std::pair<server::ServerLogLevel, std::string>> lines;
  {
    std::lock_guard lock(lines_->mutex);
    // Swapping keeps the lock short: the lines are logged after it is released, so server threads
    // don't wait for the engine log.
    lines.swap(lines_->queue);
  }
  for (auto& [level, line] : lines) {
    std::string text = "Server: " + line;
    if (level == server::ServerLogLevel::Error) engine::Log::Error(text);
    else if (level == server::ServerLogLevel::Warning) engine::Log::Warning(text);
    else engine::Log::Info(text);
  }
}

void EmbeddedServer::OnFrameStart() { Drain(); }

void EmbeddedServer::OnShutdown() {
  if (!server_ || !server_->running()) return;
  // Stop comes before Drain so that lines written while stopping still reach the log.
  server_->Stop();
  Drain();
}

// Can be called again: an existing module is reused and a running server is left alone. A failed
// start is not passed on, since Start has logged it and the game goes on offline.
void StartEmbeddedServerIfNeeded(engine::Engine& engine) {
  if (!Globals::UsesEmbeddedServer()) return;
  auto* module = engine.GetModule<EmbeddedServer>();
  if (!module) module = engine.AddModule<EmbeddedServer>();
  if (!module->running()) module->Start();
}

}  // namespace app
