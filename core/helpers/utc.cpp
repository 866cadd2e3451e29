/*
 * Converts between DateTime ticks and Unix seconds, with DiffSeconds doing the division for the
 * timestamps, and numbers the weeks of a year.
 */
#include "core/helpers/utc.h"

int64_t Utc::TimestampNow() { return Timestamp(DateTime::UtcNow()); }

int64_t Utc::TimestampToday() { return Timestamp(DateTime::UtcNow().Date()); }

int64_t Utc::Timestamp(DateTime dateTimeUtc) { return DiffSeconds(dateTimeUtc, UnixEpoch); }

DateTime Utc::ToDateTime(int64_t timestamp) {
  // The limits are in seconds so that the range is tested before the multiplication, which could
  // overflow.
  constexpr int64_t kMaxSeconds = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
  constexpr int64_t kMinSeconds = -DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
  if (timestamp > kMaxSeconds) return DateTime(DateTime::MaxTicks, DateTimeKind::Utc);
  if (timestamp < kMinSeconds) return DateTime(DateTime::MinTicks, DateTimeKind::Utc);
  return UnixEpoch.Add(TimeSpan(timestamp * TimeSpan::TicksPerSecond));
}

int64_t Utc::DiffSeconds(DateTime first, DateTime second) {
  // Both lie in 0001..9999, so the difference cannot overflow; / truncates toward zero.
  return (first - second).Ticks() / TimeSpan::TicksPerSecond;
}

int64_t Utc::SecondsFromNow(DateTime dt) { return DiffSeconds(DateTime::UtcNow(), dt); }

int Utc::GetWeekInvariant(DateTime dt, DayOfWeek firstDayOfWeek) {
  int daysSinceJan1 = dt.DayOfYear() - 1;
  // Weekday of January 1, possibly negative before the modulo below.
  int jan1 = static_cast<int>(dt.GetDayOfWeek()) - daysSinceJan1 % 7;
  // Adding 14 keeps the left side of % from going negative. If January 1 falls two days after
  // firstDayOfWeek, offset is 2: day 4 gives 6 / 7 + 1 = 1, and day 5 gives 7 / 7 + 1 = 2.
  int offset = (jan1 - static_cast<int>(firstDayOfWeek) + 14) % 7;
  return (daysSinceJan1 + offset) / 7 + 1;
}
