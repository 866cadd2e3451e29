/*
 * Does the tick arithmetic of spans and dates and hands calendar fields to the engine's calendar
 * as Unix milliseconds. Sums saturate at the 64-bit limits first, and the DateTime constructor
 * then clamps them to its own narrower range. The current time and the UTC/local conversions share
 * one clock lookup, so a running engine's clock governs both.
 */
#include "core/helpers/date_time.h"

#include <cmath>
#include <limits>

#include "engine/core/calendar.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/engine.h"

namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// The limits are tested before the cast because casting a double outside the 64-bit range is
// undefined. The low limit is one above the true minimum, so that negating it gives exactly the
// maximum.
TimeSpan SpanFrom(double value, double ticksPerUnit) {
  if (std::isnan(value)) return TimeSpan();
  double ticks = std::round(value * ticksPerUnit);
  // 2^63 is exactly representable; anything at or beyond it saturates.
  if (ticks >= 9223372036854775807.0) return TimeSpan(kInt64Max);
  if (ticks <= -9223372036854775807.0) return TimeSpan(kInt64Min + 1);
  return TimeSpan(static_cast<int64_t>(ticks));
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r;
  // Two numbers overflow only when they share a sign, so the sign of b alone tells which end was
  // passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kInt64Max : kInt64Min + 1;
  return r;
}

// Division in C++ truncates toward zero; this rounds down for a positive divisor. With -15000 and
// 10000, q is -1 and the remainder -5000, so q becomes -2. Times before 1970 thus fall into the
// millisecond that contains them.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

engine::CivilTime Civil(int64_t ticks) {
  return engine::Calendar::FromMs(FloorDiv(ticks - DateTime::UnixEpochTicks, TimeSpan::TicksPerMillisecond));
}

}  // namespace

// ---- TimeSpan ----------------------------------------------------------------------

TimeSpan TimeSpan::FromDays(double days) { return SpanFrom(days, TicksPerDay); }
TimeSpan TimeSpan::FromHours(double hours) { return SpanFrom(hours, TicksPerHour); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return SpanFrom(minutes, TicksPerMinute); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return SpanFrom(seconds, TicksPerSecond); }
TimeSpan TimeSpan::FromMilliseconds(double ms) { return SpanFrom(ms, TicksPerMillisecond); }

TimeSpan TimeSpan::operator+(TimeSpan o) const { return TimeSpan(SaturatingAdd(ticks_, o.ticks_)); }
TimeSpan TimeSpan::operator-(TimeSpan o) const { return *this + (-o); }
// The smallest 64-bit value has no positive counterpart, so it turns into the largest instead of
// overflowing.
TimeSpan TimeSpan::operator-() const { return TimeSpan(ticks_ == kInt64Min ? kInt64Max : -ticks_); }

// ---- DateTime ----------------------------------------------------------------------

bool DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                         int millisecond, DateTimeKind kind, DateTime& out) {
  int64_t ms;
  if (!engine::Calendar::ToMs(year, month, day, hour, minute, second, millisecond, ms)) return false;
  // Written only after the calendar accepts the fields, which is what keeps out unchanged on
  // failure.
  out = DateTime(UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond, kind);
  return true;
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind) {
  // On failure the ticks keep their initial 0, which is MinValue; only the kind still has to be
  // set.
  if (!TryCreate(year, month, day, hour, minute, second, millisecond, kind, *this)) {
    engine::Log::Error(engine::Str("DateTime: no such date ", year, "-", month, "-", day, " ", hour, ":",
                                   minute, ":", second, ".", millisecond));
    kind_ = kind;
  }
}

DateTime DateTime::FromUnixMs(int64_t ms, DateTimeKind kind) {
  // Dates beyond 0001..9999 saturate; the multiplication cannot overflow inside it.
  constexpr int64_t kMaxMs = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
  constexpr int64_t kMinMs = -UnixEpochTicks / TimeSpan::TicksPerMillisecond;
  if (ms > kMaxMs) return DateTime(MaxTicks, kind);
  if (ms < kMinMs) return DateTime(MinTicks, kind);
  return DateTime(UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond, kind);
}

// The engine is looked up on each call, so a returned reference should not be kept past the engine
// it came from.
const engine::Clock& DateTime::CurrentClock() {
  static engine::SystemClock system;
  if (auto* e = engine::Engine::Current()) return e->clock();
  return system;
}

DateTime DateTime::UtcNow() { return FromUnixMs(CurrentClock().UtcNowMs(), DateTimeKind::Utc); }
DateTime DateTime::Now() { return FromUnixMs(CurrentClock().LocalNowMs(), DateTimeKind::Local); }
DateTime DateTime::Today() { return Now().Date(); }

int64_t DateTime::UnixMs() const { return FloorDiv(ticks_ - UnixEpochTicks, TimeSpan::TicksPerMillisecond); }

// Year, Month, Day and DayOfYear each run a full calendar conversion; code that needs several
// fields does better to convert once, as Extensions::DateTimeToString does.
int DateTime::Year() const { return Civil(ticks_).year; }
int DateTime::Month() const { return Civil(ticks_).month; }
int DateTime::Day() const { return Civil(ticks_).day; }
// Ticks are never negative and days have a fixed length, so the time of day needs only division:
// 90 minutes past midnight gives hour 1 here and 90 % 60 = 30 in Minute.
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
// 0001-01-01 was a Monday.
DayOfWeek DateTime::GetDayOfWeek() const { return static_cast<DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }
int DateTime::DayOfYear() const { return Civil(ticks_).dayOfYear; }
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

// The sum is saturated before the constructor clamps it; a wrapped sum would turn a far future
// date into MinValue.
DateTime DateTime::Add(TimeSpan span) const { return DateTime(SaturatingAdd(ticks_, span.Ticks()), kind_); }

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  const engine::Clock& clock = CurrentClock();
  int64_t localMs = UnixMs();
  // The offset belongs to a UTC instant; the local face minus its own offset is close
  // enough to find it, except in the hour a daylight-saving change repeats.
  int32_t offset = clock.LocalOffsetSeconds(localMs - int64_t{clock.LocalOffsetSeconds(localMs)} * 1000);
  // Suppose the offset goes from +1 to +2 hours at 01:00 UTC. Local 01:30, looked up as if it were
  // UTC, gives +2; taking that off gives 23:30 the day before, where the offset is +1. The result
  // is 00:30 UTC, which is right.
  return DateTime(ticks_, DateTimeKind::Utc).Add(TimeSpan(-int64_t{offset} * TimeSpan::TicksPerSecond));
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  // One lookup is enough here, since the ticks already name a UTC instant.
  int32_t offset = CurrentClock().LocalOffsetSeconds(UnixMs());
  return DateTime(ticks_, DateTimeKind::Local).Add(TimeSpan(int64_t{offset} * TimeSpan::TicksPerSecond));
}
