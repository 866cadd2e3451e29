/*
 * Collects analytics lines in memory and has one writer thread append them to a size-capped file.
 * Append adds to pending_ under the mutex; Run swaps that text out and hands it to WriteOut with
 * the mutex released, so callers do not wait for the disk. The single instance lives between Open
 * and Close, and its pointer is read without a lock, so Append and Flush must not overlap Close.
 */
#include "services/analytics/analytics_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/filesystem.h"

namespace {
std::unique_ptr<AnalyticsFile>& Current() {
  static std::unique_ptr<AnalyticsFile> file;
  return file;
}
// Set by the writer when the disk refused a line; reported on the main thread.
std::atomic<int> failedWrites{0};
}  // namespace

AnalyticsFile::AnalyticsFile(std::string path, std::string rotatedPath)
    : path_(std::move(path)), rotatedPath_(std::move(rotatedPath)) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path_, ec);
  // A missing file sets ec and counts as empty; otherwise the count resumes from what earlier runs
  // left, because WriteOut appends.
  size_ = ec ? 0 : static_cast<int64_t>(size);
  // Started last, since Run uses the other members at once.
  thread_ = std::thread([this] { Run(); });
}

AnalyticsFile::~AnalyticsFile() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void AnalyticsFile::Open() {
  if (Current()) return;
  std::string path = engine::Files::PathFor(kFileName);
  // Without a path no instance is made, and Append and Flush return at once.
  if (path.empty()) return;
  Current().reset(new AnalyticsFile(path, engine::Files::PathFor(kRotatedName)));
}

void AnalyticsFile::Close() {
  Current().reset();  // the writer finishes what was appended, then stops
  // Read after the reset has joined the writer, so no later failure can be missed; the exchange
  // zeroes the count for the next Open.
  if (int failed = failedWrites.exchange(0))
    engine::Log::Warning("analytics: " + std::to_string(failed) + " lines could not be written to " + kFileName);
}

bool AnalyticsFile::IsOpen() { return Current() != nullptr; }

void AnalyticsFile::Append(const std::string& line) {
  AnalyticsFile* f = Current().get();
  if (!f) return;
  bool full;
  {
    std::lock_guard<std::mutex> lock(f->mutex_);
    f->pending_ += line;
    f->pending_ += '\n';
    full = f->pending_.size() >= kWakeBytes;
  }
  // The writer looks on its own every kWritePeriodMs; waking it costs the frame a system
  // call, so only a large backlog does.
  if (full) f->wake_.notify_one();
}

void AnalyticsFile::Flush() {
  AnalyticsFile* f = Current().get();
  if (!f) return;
  f->wake_.notify_one();
  std::unique_lock<std::mutex> lock(f->mutex_);
  // An empty pending_ is not enough: Run empties it before writing, so writing_ must be false too.
  f->drained_.wait(lock, [f] { return f->pending_.empty() && !f->writing_; });
}

void AnalyticsFile::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Small appends send no wake-up, so the timeout is what makes the writer look at pending_
    // again.
    wake_.wait_for(lock, std::chrono::milliseconds(kWritePeriodMs), [this] { return stop_ || !pending_.empty(); });
    // Tested before stop_, so lines still pending at shutdown are written before the loop ends.
    if (pending_.empty()) {
      if (stop_) break;
      continue;
    }
    std::string chunk;
    chunk.swap(pending_);
    writing_ = true;
    lock.unlock();
    WriteOut(chunk);
    lock.lock();
    writing_ = false;
    drained_.notify_all();
  }
  drained_.notify_all();
}

void AnalyticsFile::WriteOut(const std::string& chunk) {
  std::FILE* out = nullptr;
  size_t at = 0;
  while (at < chunk.size()) {
    size_t end = chunk.find('\n', at);
    if (end == std::string::npos) end = chunk.size() - 1;
    size_t length = end + 1 - at;
    // With size_ at 1048570, a 10-byte line would reach 1048580, past the cap of 1048576, so the
    // file is moved first. An empty file is not moved, so a line longer than the cap still gets
    // written.
    if (size_ > 0 && size_ + static_cast<int64_t>(length) > kMaxBytes) {
      if (out) std::fclose(out);
      out = nullptr;
      std::error_code ec;
      std::filesystem::rename(path_, rotatedPath_, ec);  // replaces the older rotated file
      size_ = 0;
    }
    if (!out) out = std::fopen(path_.c_str(), "ab");
    if (out && std::fwrite(chunk.data() + at, 1, length, out) == length) {
      size_ += static_cast<int64_t>(length);
    } else {
      ++failedWrites;
    }
    at = end + 1;
  }
  // Output is buffered, so a full disk may show only when the file is closed.
  if (out && std::fclose(out) != 0) ++failedWrites;
}
