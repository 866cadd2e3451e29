/*
 * Turns expiry seconds into text and back by splitting them into a day number and a second of the
 * day. FormatExpiry takes the day through CivilFromDays, while ParseExpiry checks each field and
 * goes back through DaysFromCivil. Both work on plain integers, with no time zone or locale
 * involved.
 */
#include "services/messages/token_expiry.h"

#include <algorithm>
#include <cstdio>

namespace wire {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the previous year, so a leap day is the last day of
  // its year and shifts no later month.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Day of a year starting on 1 March: March gives offset 0, April (153 + 2) / 5 = 31.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year era has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// Rounds towards negative infinity where plain division truncates: -1 over 86400 gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads 1..maxDigits decimal digits at pos.
bool Digits(std::string_view s, size_t& pos, int minDigits, int maxDigits, int& out) {
  // On too few digits out stays untouched, but pos has already moved past those read.
  int n = 0, value = 0;
  while (pos < s.size() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
    value = value * 10 + (s[pos] - '0');
    ++pos;
    ++n;
  }
  if (n < minDigits) return false;
  out = value;
  return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

constexpr int64_t kMinSeconds = -62135596800;  // 0001-01-01 00:00:00
constexpr int64_t kMaxSeconds = 253402300799;  // 9999-12-31 23:59:59

}  // namespace

std::string FormatExpiry(int64_t unixSeconds) {
  // Keeps the year within four digits, which ParseExpiry requires.
  unixSeconds = std::clamp(unixSeconds, kMinSeconds, kMaxSeconds);
  int64_t days = FloorDiv(unixSeconds, 86400);
  // Floor division keeps this within 0 to 86399 even before 1970: -1 gives day -1 and rest 86399,
  // printed as 12/31/1969 11:59:59 PM.
  int64_t rest = unixSeconds - days * 86400;
  int64_t y;
  int m, d;
  CivilFromDays(days, y, m, d);
  int hour = static_cast<int>(rest / 3600), minute = static_cast<int>(rest / 60 % 60), second = static_cast<int>(rest % 60);
  // Hours 0 and 12 both show as 12.
  int h12 = hour % 12 == 0 ? 12 : hour % 12;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d/%d/%04lld %d:%02d:%02d %s", m, d, static_cast<long long>(y), h12, minute, second,
                hour < 12 ? "AM" : "PM");
  return buf;
}

bool ParseExpiry(std::string_view s, int64_t& unixSeconds) {
  size_t pos = 0;
  int month, day, year, hour, minute, second;
  if (!Digits(s, pos, 1, 2, month) || !Expect(s, pos, '/') || !Digits(s, pos, 1, 2, day) || !Expect(s, pos, '/') ||
      !Digits(s, pos, 4, 4, year) || !Expect(s, pos, ' ') || !Digits(s, pos, 1, 2, hour) || !Expect(s, pos, ':') ||
      !Digits(s, pos, 2, 2, minute) || !Expect(s, pos, ':') || !Digits(s, pos, 2, 2, second) || !Expect(s, pos, ' '))
    return false;
  // Takes the whole remainder, so trailing text is refused too.
  std::string_view tt = s.substr(pos);
  if (tt != "AM" && tt != "PM") return false;
  if (year < 1 || month < 1 || month > 12 || hour < 1 || hour > 12 || minute > 59 || second > 59) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int monthDays = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day < 1 || day > monthDays) return false;
  // 12 AM becomes 0, 12 PM stays 12 and 4 PM becomes 16.
  int hour24 = hour % 12 + (tt == "PM" ? 12 : 0);
  unixSeconds = DaysFromCivil(year, month, day) * 86400 + hour24 * 3600 + minute * 60 + second;
  return true;
}

}  // namespace wire
