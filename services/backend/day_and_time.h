// A day of the week with an hour and a minute: the bounds of the server's weekly
// maintenance window. The comparisons look at the hour and the minute each on its own,
// not as one time of day, and include equality.
#pragma once

#include "core/helpers/date_time.h"

struct DayAndTime {
  DayOfWeek day = DayOfWeek::Sunday;  // Sunday 0 to Saturday 6
  int hour = 0;                       // 0 to 23
  int minute = 0;                     // 0 to 59

  constexpr DayAndTime() = default;
  constexpr DayAndTime(DayOfWeek d, int h, int m) : day(d), hour(h), minute(m) {}
  explicit DayAndTime(DateTime dt) : day(dt.GetDayOfWeek()), hour(dt.Hour()), minute(dt.Minute()) {}

  // An earlier day, or the same day with hour and minute each at most the other's.
  constexpr bool IsBefore(const DayAndTime& o) const {
    return day < o.day || (day == o.day && hour <= o.hour && minute <= o.minute);
  }
  // A later day, or the same day with hour and minute each at least the other's.
  constexpr bool IsAfter(const DayAndTime& o) const {
    return day > o.day || (day == o.day && hour >= o.hour && minute >= o.minute);
  }
  constexpr bool operator<(const DayAndTime& o) const { return IsBefore(o); }
  constexpr bool operator>(const DayAndTime& o) const { return IsAfter(o); }
};
