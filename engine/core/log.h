// Engine logging.
//
// Error policy (the one place it is written down):
//  - A recoverable problem (bad data from a file, the server or the player, a failed
//    write, a missing optional asset) logs a warning or an error and the caller carries
//    on with a safe value. It never throws across a module boundary.
//  - A programmer error (a broken invariant that no input can cause, such as an empty
//    Handle dereferenced) is a TF_ASSERT (engine/core/assert.h): on in tests, sanitizer
//    runs and the game alike; it logs where it broke and aborts.
//  - An error means something is wrong and must be mended, in the code or in the data.
//    Errors are loud: a headless run that logged one exits non-zero (unless run with
//    --allow-errors), and a test fails on any error it did not declare it expects
//    (tests/support/logged_errors.h). A warning is for what the game copes with by
//    design (a missing optional file, a server that does not answer).
//  - Every warning and error is counted, so tests can assert that a path logged exactly
//    the message they expect, and that a clean run logged none.
//
// Secrets (the session token and the like) are registered with AddSecret and replaced
// by "***" in every line before it reaches any sink.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogRecord {
  LogLevel level;
  std::string message;
};

// Concatenates any streamable values into one string.
template <typename... Args>
std::string Str(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  // Replaced by "***" wherever it appears in a later line. Empty texts are ignored.
  static void AddSecret(const std::string& secret);
  static void RemoveSecret(const std::string& secret);
  static std::string Redact(std::string_view message);

  // Counts since start or the last ResetCounts.
  static int WarningCount();
  static int ErrorCount();
  static void ResetCounts();

  // Extra sinks (a log file, a test capture). The token removes it.
  using Sink = std::function<void(const LogRecord&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int token);

  // Standard error output is on by default; tests that expect errors may turn it off.
  static void SetStderr(bool on);
  // Lines below this level are not written to stderr (sinks still get them).
  static void SetStderrLevel(LogLevel level);
  // Also write every line to this file (appending). Empty path closes it.
  static bool SetLogFile(const std::string& path);
};

// Collects every record while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogRecord>& Records() const { return records_; }
  bool Contains(LogLevel level, std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear() { records_.clear(); }

 private:
  std::vector<LogRecord> records_;
  int token_ = 0;
};

}  // namespace engine
