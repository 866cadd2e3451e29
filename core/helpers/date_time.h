// Dates and time spans of the game, on the engine's clock.
//
// A DateTime counts 100-ns ticks since 0001-01-01 00:00:00 in the proleptic Gregorian
// calendar and carries a kind (UTC, local or unspecified). Like the dates of the stored
// profile, comparison and subtraction look at the ticks only, never at the kind;
// ToUniversalTime and ToLocalTime convert with the clock's local offset.
//
// Nothing here throws: arithmetic that would leave 0001..9999 saturates at MinValue or
// MaxValue, and a constructor given fields out of range logs an error and gives MinValue.
// Now and UtcNow read the current engine's clock (a ManualClock in tests), or the system
// clock when no engine runs.
#pragma once

#include <compare>
#include <cstdint>

namespace engine {
class Clock;
}

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10000;
  static constexpr int64_t TicksPerSecond = 10000000;
  static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
  static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
  static constexpr int64_t TicksPerDay = TicksPerHour * 24;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  constexpr TimeSpan(int hours, int minutes, int seconds)
      : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds)
      : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
               seconds * TicksPerSecond) {}

  // Rounded to the nearest tick; non-finite or out-of-range values saturate (NaN gives 0).
  static TimeSpan FromDays(double days);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMilliseconds(double milliseconds);
  static constexpr TimeSpan Zero() { return TimeSpan(); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Whole parts, truncated toward zero (all negative for a negative span).
  constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
  double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

  TimeSpan operator+(TimeSpan o) const;
  TimeSpan operator-(TimeSpan o) const;
  TimeSpan operator-() const;
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

class DateTime {
 public:
  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621355968000000000;  // 1970-01-01 00:00:00

  constexpr DateTime() = default;
  constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks < MinTicks ? MinTicks : (ticks > MaxTicks ? MaxTicks : ticks)), kind_(kind) {}
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  // False when a field is out of range; out is left unchanged then.
  static bool TryCreate(int year, int month, int day, int hour, int minute, int second,
                        int millisecond, DateTimeKind kind, DateTime& out);
  static constexpr DateTime MinValue() { return DateTime(MinTicks); }
  static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
  // Milliseconds since 1970-01-01 of the given kind's clock face.
  static DateTime FromUnixMs(int64_t ms, DateTimeKind kind);

  static DateTime UtcNow();
  static DateTime Now();    // local time
  static DateTime Today();  // local date at 00:00
  // The clock Now and UtcNow read: the current engine's, else the system clock.
  static const engine::Clock& CurrentClock();

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  // Milliseconds since 1970-01-01 on this date's own clock face (floor).
  int64_t UnixMs() const;

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  DayOfWeek GetDayOfWeek() const;
  int DayOfYear() const;
  DateTime Date() const;  // 00:00 of the same day, same kind
  TimeSpan TimeOfDay() const;

  DateTime Add(TimeSpan span) const;
  DateTime AddTicks(int64_t ticks) const { return Add(TimeSpan(ticks)); }
  DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
  DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
  DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
  DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
  DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }
  DateTime SpecifyKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

  // UTC dates stay; local and unspecified ones are taken as local time.
  DateTime ToUniversalTime() const;
  // Local dates stay; UTC and unspecified ones are taken as UTC.
  DateTime ToLocalTime() const;

  DateTime operator+(TimeSpan span) const { return Add(span); }
  DateTime operator-(TimeSpan span) const { return Add(-span); }
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  constexpr auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};
