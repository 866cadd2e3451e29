// analytics.jsonl: the game's local analytics record, one JSON object a line, in the data
// folder. Appending costs the frame a copy into memory; a writer thread of its own puts
// the lines on disk. The file is capped at about kMaxBytes: the line that would pass the
// cap first moves the file to "analytics.1.jsonl" (replacing the one before), so at
// most two files are kept. Nothing is ever sent anywhere.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class AnalyticsFile {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kRotatedName = "analytics.1.jsonl";
  static constexpr int64_t kMaxBytes = 1 << 20;
  static constexpr int kWritePeriodMs = 100;      // the writer's look at what was appended
  static constexpr size_t kWakeBytes = 64 << 10;  // a backlog that wakes it at once

  // The file of the running game: opened (writer started) in the data folder, closed
  // with every line written.
  static void Open();
  static void Close();
  static bool IsOpen();
  // Appends one line (without its newline).
  static void Append(const std::string& line);
  // Waits until everything appended so far is on disk.
  static void Flush();

  ~AnalyticsFile();  // finishes what was appended, then stops the writer

 private:
  AnalyticsFile(std::string path, std::string rotatedPath);
  void Run();
  void WriteOut(const std::string& chunk);

  std::string path_, rotatedPath_;
  int64_t size_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_, drained_;
  std::string pending_;
  bool writing_ = false;
  bool stop_ = false;
  std::thread thread_;
};
