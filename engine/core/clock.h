// The one source of time: the frame clock (monotonic seconds) and the calendar
// (UTC now and the local offset). The game never reads the system time directly,
// so tests move a ManualClock freely across days, weeks and time zones.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since an arbitrary start; drives frame time.
  virtual double MonotonicSeconds() const = 0;
  // Milliseconds since 1970-01-01 UTC.
  virtual int64_t UtcNowMs() const = 0;
  // Offset of local time from UTC, in seconds, at the given UTC instant.
  virtual int32_t LocalOffsetSeconds(int64_t utcMs) const = 0;

  int64_t LocalNowMs() const {
    int64_t utc = UtcNowMs();
    return utc + static_cast<int64_t>(LocalOffsetSeconds(utc)) * 1000;
  }
};

class SystemClock final : public Clock {
 public:
  double MonotonicSeconds() const override;
  int64_t UtcNowMs() const override;
  int32_t LocalOffsetSeconds(int64_t utcMs) const override;
};

// A clock that only moves when told. Advance moves the frame clock and the calendar
// together; SetUtcMs jumps the calendar alone (like the player changing the date).
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t utcMs = 1767225600000 /* 2026-01-01 00:00 UTC */)
      : utcMs_(utcMs) {}
  double MonotonicSeconds() const override { return monotonic_; }
  int64_t UtcNowMs() const override { return utcMs_ + static_cast<int64_t>(subMs_); }
  int32_t LocalOffsetSeconds(int64_t) const override { return offset_; }

  void Advance(double seconds);
  void SetUtcMs(int64_t ms) { utcMs_ = ms; subMs_ = 0; }
  void SetLocalOffsetSeconds(int32_t seconds) { offset_ = seconds; }

 private:
  double monotonic_ = 0;
  int64_t utcMs_;
  double subMs_ = 0;  // fractional milliseconds carried between advances
  int32_t offset_ = 0;
};

}  // namespace engine
