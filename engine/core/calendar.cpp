/*
 * Converts between milliseconds since 1970-01-01 and civil date fields. Both directions split time
 * into 400-year eras of 146097 days and start each year on 1 March, so the leap day comes last.
 * FromMs calls DaysFromCivil again to get the day of the year, and ToMs checks its fields before
 * using it.
 */
#include "engine/core/calendar.h"

namespace engine {

// Howard Hinnant's days-from-civil algorithm.
int64_t Calendar::DaysFromCivil(int year, int month, int day) {
  int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = month > 2 ? month - 3 : month + 9;
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to 1970-01-01. For 1970-01-01, era is 4, yoe 369 and
  // doy 306, so doe is 135080 and the result is 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

bool Calendar::IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Calendar::DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int64_t Calendar::DayNumber(int64_t ms) {
  int64_t d = ms / MsPerDay;
  // Division truncates toward zero, so -1 ms would land on day 0; the negative remainder moves it
  // to day -1.
  if (ms % MsPerDay < 0) --d;
  return d;
}

CivilTime Calendar::FromMs(int64_t ms) {
  int64_t z = DayNumber(ms);
  int64_t msOfDay = ms - z * MsPerDay;
  CivilTime c;
  c.hour = static_cast<int>(msOfDay / 3600000);
  c.minute = static_cast<int>(msOfDay / 60000 % 60);
  c.second = static_cast<int>(msOfDay / 1000 % 60);
  c.millisecond = static_cast<int>(msOfDay % 1000);
  int64_t wd = (z + 4) % 7;  // 1970-01-01 was a Thursday
  c.dayOfWeek = static_cast<int>(wd < 0 ? wd + 7 : wd);
  int64_t zz = z + 719468;
  int64_t era = (zz >= 0 ? zz : zz - 146096) / 146097;
  int64_t doe = zz - era * 146097;
  // Takes out the leap days before dividing. The last term keeps day 146096, the era's final day,
  // in year 399 rather than 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c.year = static_cast<int>(y + (c.month <= 2 ? 1 : 0));
  c.dayOfYear = static_cast<int>(z - DaysFromCivil(c.year, 1, 1) + 1);
  return c;
}

bool Calendar::ToMs(int year, int month, int day, int hour, int minute, int second,
                    int millisecond, int64_t& out) {
  // A false return leaves out untouched.
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  if (millisecond < 0 || millisecond > 999) return false;
  out = DaysFromCivil(year, month, day) * MsPerDay + hour * 3600000LL + minute * 60000LL +
        second * 1000LL + millisecond;
  return true;
}

}  // namespace engine
