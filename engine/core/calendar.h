// Proleptic Gregorian calendar arithmetic on milliseconds since 1970-01-01.
// The same functions serve UTC and local time: pass local milliseconds for local fields.
#pragma once

#include <cstdint>

namespace engine {

struct CivilTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int dayOfWeek = 4;  // 0 = Sunday .. 6 = Saturday
  int dayOfYear = 1;  // 1..366
  bool operator==(const CivilTime&) const = default;
};

namespace Calendar {
inline constexpr int64_t MsPerSecond = 1000;
inline constexpr int64_t MsPerDay = 86400000;

int64_t DaysFromCivil(int year, int month, int day);
CivilTime FromMs(int64_t ms);
// False when a field is out of range (month 13, February 30, hour 24 ...).
bool ToMs(int year, int month, int day, int hour, int minute, int second, int millisecond,
          int64_t& out);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Floor division of ms by a day: the day number, negative before 1970.
int64_t DayNumber(int64_t ms);
}  // namespace Calendar

}  // namespace engine
