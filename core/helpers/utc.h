// Unix timestamps and week numbers. Whole seconds are truncated toward zero, so an
// instant 0.9 s before or after the epoch both count as 0.
#pragma once

#include <cstdint>

#include "core/helpers/date_time.h"

class Utc {
 public:
  static constexpr DateTime UnixEpoch{DateTime::UnixEpochTicks, DateTimeKind::Utc};  // 1970-01-01 00:00 UTC

  // Timestamp of the UTC time now.
  static int64_t TimestampNow();
  // Timestamp of today's UTC date at 00:00.
  static int64_t TimestampToday();
  // Whole seconds from UnixEpoch to the date, which is taken as UTC whatever its kind.
  static int64_t Timestamp(DateTime dateTimeUtc);
  static int64_t ToTimestamp(DateTime dt) { return Timestamp(dt); }
  // UnixEpoch plus the given whole seconds, in UTC (saturating at the calendar's ends).
  static DateTime ToDateTime(int64_t timestamp);
  // first minus second in whole seconds; negative when first is earlier.
  static int64_t DiffSeconds(DateTime first, DateTime second);
  // DiffSeconds of the UTC time now and dt; negative for a date in the future.
  static int64_t SecondsFromNow(DateTime dt);
  // Week of the year in the Gregorian calendar: week 1 is the week that holds January 1,
  // and every later week starts on firstDayOfWeek. December 31 may be in week 53 or 54.
  static int GetWeekInvariant(DateTime dt, DayOfWeek firstDayOfWeek);
};
