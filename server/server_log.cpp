/*
 * Prints each log line to standard error under its level's tag; one static mutex, shared by every
 * copy of the sink, keeps the threads' writes apart.
 */
#include "server/server_log.h"

#include <cstdio>
#include <mutex>

namespace server {

ServerLogSink StderrLogSink() {
  return [](ServerLogLevel level, const std::string& line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const char* tag = level == ServerLogLevel::Error ? "error" : level == ServerLogLevel::Warning ? "warning" : "info";
    std::fprintf(stderr, "[server] %s: %s\n", tag, line.c_str());
  };
}

}  // namespace server
