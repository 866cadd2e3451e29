// Where the server's log lines go: standard error for the separate executable, the
// game's log when the game runs the server inside its own process. Lines never carry a
// session token, a device id or a request body.
#pragma once

#include <functional>
#include <string>

namespace server {

enum class ServerLogLevel { Info, Warning, Error };

// Called from the server's worker threads: a sink must be thread-safe.
using ServerLogSink = std::function<void(ServerLogLevel, const std::string&)>;

// Writes "[server] ..." lines to standard error.
ServerLogSink StderrLogSink();

}  // namespace server
