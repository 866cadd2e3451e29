/*
 * Sends each log line to stderr, an optional file and the registered sinks. Write is the common
 * path: it counts the line by level, redacts it once and hands the same redacted record to every
 * output. All state sits in one static object that the Log functions share, and LogCapture is a
 * sink that lives as long as its object.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace engine {
namespace {

struct LogState {
  std::vector<std::string> secrets;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextToken = 1;
  int warnings = 0;
  int errors = 0;
  bool toStderr = true;
  LogLevel stderrLevel = LogLevel::Info;
  std::unique_ptr<std::ofstream> file;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  // Counted before any output filter, so silencing stderr does not hide warnings or errors from
  // the counts.
  if (level == LogLevel::Warning) ++s.warnings;
  if (level == LogLevel::Error) ++s.errors;
  LogRecord record{level, Redact(message)};
  if (s.toStderr && level >= s.stderrLevel)
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), record.message.c_str());
  if (s.file) *s.file << '[' << LevelName(level) << "] " << record.message << '\n' << std::flush;
  // Sinks may add or remove sinks; iterate over a copy.
  auto sinks = s.sinks;
  // Because of the copy, a sink removed by an earlier one still receives this record.
  for (auto& [token, sink] : sinks) sink(record);
}

void Log::AddSecret(const std::string& secret) {
  // An empty secret would match at every position and keep Redact looping forever.
  if (secret.empty()) return;
  for (auto& s : State().secrets)
    if (s == secret) return;
  State().secrets.push_back(secret);
}

void Log::RemoveSecret(const std::string& secret) {
  auto& v = State().secrets;
  std::erase(v, secret);
}

std::string Log::Redact(std::string_view message) {
  std::string out(message);
  for (const auto& secret : State().secrets) {
    size_t pos = 0;
    while ((pos = out.find(secret, pos)) != std::string::npos) {
      out.replace(pos, secret.size(), "***");
      // Steps over the three stars just written, so a secret that itself matches stars cannot be
      // replaced again without end.
      pos += 3;
    }
  }
  return out;
}

int Log::WarningCount() { return State().warnings; }
int Log::ErrorCount() { return State().errors; }
void Log::ResetCounts() {
  State().warnings = 0;
  State().errors = 0;
}

int Log::AddSink(Sink sink) {
  // Tokens count up and are not reused, so a stale one cannot remove a later sink.
  int token = State().nextToken++;
  State().sinks.emplace_back(token, std::move(sink));
  return token;
}

void Log::RemoveSink(int token) {
  std::erase_if(State().sinks, [token](const auto& p) { return p.first == token; });
}

void Log::SetStderr(bool on) { State().toStderr = on; }
void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }

bool Log::SetLogFile(const std::string& path) {
  // The old file closes first, so if the new one fails to open, file logging stays off.
  State().file.reset();
  if (path.empty()) return true;
  auto f = std::make_unique<std::ofstream>(path, std::ios::app);
  if (!*f) return false;
  State().file = std::move(f);
  return true;
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so the destructor must remove it and the class cannot be
  // copied.
  token_ = Log::AddSink([this](const LogRecord& r) { records_.push_back(r); });
}

LogCapture::~LogCapture() { Log::RemoveSink(token_); }

// Records hold redacted text, so a fragment containing a registered secret will not match.
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (const auto& r : records_)
    if (r.level == level && r.message.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& r : records_)
    if (r.level == level) ++n;
  return n;
}

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  // Goes through the normal log path, so the file and sinks receive the failure before the process
  // aborts.
  Log::Error(Str("assert failed at ", file, ":", line, ": ", condition, ": ", message));
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
