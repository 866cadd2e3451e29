/*
 * Checks the date type, the UTC timestamp helpers and the fixed text form of dates against values
 * worked out by hand. The cases build UTC dates through one small factory and compare them by
 * clock face, so the kind gets a check of its own wherever it matters. Tests that read the current
 * time first build a test game and then set, advance or hold still its manual clock. The other
 * tests are pure calculations and need no engine.
 */
#include <gtest/gtest.h>

#include "core/helpers/date_time.h"
#include "core/helpers/extensions.h"
#include "core/helpers/utc.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

namespace {

DateTime UtcAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime(y, mo, d, h, mi, s, ms, DateTimeKind::Utc);
}

TEST(DateTime, FieldsArithmeticAndSaturation) {
  DateTime dt = UtcAt(2024, 2, 29, 23, 59, 58, 250);
  EXPECT_EQ(dt.Year(), 2024);
  EXPECT_EQ(dt.Month(), 2);
  EXPECT_EQ(dt.Day(), 29);
  EXPECT_EQ(dt.Hour(), 23);
  EXPECT_EQ(dt.Minute(), 59);
  EXPECT_EQ(dt.Second(), 58);
  EXPECT_EQ(dt.Millisecond(), 250);
  EXPECT_EQ(dt.GetDayOfWeek(), DayOfWeek::Thursday);
  // January's 31 days plus 29 make day 60; the count starts at 1.
  EXPECT_EQ(dt.DayOfYear(), 60);

  // 58.250 s plus 2 s is 60.250 s, which carries through minute, hour, day and month to
  // 00:00:00.250 on March 1, keeping the milliseconds and the kind.
  DateTime next = dt.AddSeconds(2);
  EXPECT_EQ(next.Month(), 3);
  EXPECT_EQ(next.Day(), 1);
  EXPECT_EQ(next.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(next - dt, TimeSpan::FromSeconds(2));
  EXPECT_LT(dt, next);
  EXPECT_EQ(UtcAt(2024, 3, 1, 12).Date(), UtcAt(2024, 3, 1));

  // Comparison looks at the clock face only, like the stored dates.
  EXPECT_EQ(DateTime(2024, 1, 1, DateTimeKind::Local), DateTime(2024, 1, 1, DateTimeKind::Utc));

  // Arithmetic past either end stops at that end instead of wrapping, so adding to an extreme date
  // gives that same date back.
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().Year(), 9999);
  EXPECT_EQ(DateTime::MinValue().GetDayOfWeek(), DayOfWeek::Monday);
}

TEST(DateTime, ImpossibleFieldsLogAndGiveMinValue) {
  testing_support::ExpectLoggedError("DateTime: no such date 2023-2-29");
  engine::LogCapture log;
  engine::Log::SetStderr(false);
  // 2023 is no leap year, so the constructor reports the date once and falls back to the minimum
  // instead of rolling over to March 1.
  DateTime dt(2023, 2, 29, DateTimeKind::Utc);
  engine::Log::SetStderr(true);
  EXPECT_EQ(dt, DateTime::MinValue());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST(DateTime, NowFollowsTheEngineClockAndItsLocalOffset) {
  testing_support::TestGame game;
  game.clock().SetUtcMs(1767225600000);  // 2026-01-01 00:00 UTC
  // The offset is in seconds and negative west of UTC: midnight on January 1 minus 5 hours is
  // 19:00 on December 31, so the local day and year both differ from the UTC ones.
  game.clock().SetLocalOffsetSeconds(-5 * 3600);
  EXPECT_EQ(DateTime::UtcNow(), UtcAt(2026, 1, 1));
  DateTime local = DateTime::Now();
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local, DateTime(2025, 12, 31, 19, 0, 0));
  EXPECT_EQ(DateTime::Today(), DateTime(2025, 12, 31));
  EXPECT_EQ(local.ToUniversalTime(), DateTime::UtcNow());
  EXPECT_EQ(DateTime::UtcNow().ToLocalTime(), local);

  game.RunSeconds(90);
  EXPECT_EQ(Utc::TimestampNow(), 1767225600 + 90);
  // Today is the UTC day even with the local offset still in force; the local day, December 31,
  // would have given 1767139200.
  EXPECT_EQ(Utc::TimestampToday(), 1767225600);
}

TEST(Utc, TimestampsTruncateTowardZero) {
  // The three dates lie 0.9, -0.5 and -1.5 seconds from the epoch. Rounding down would turn the
  // last two into -1 and -2.
  EXPECT_EQ(Utc::Timestamp(UtcAt(1970, 1, 1, 0, 0, 0, 900)), 0);
  EXPECT_EQ(Utc::Timestamp(UtcAt(1969, 12, 31, 23, 59, 59, 500)), 0);
  EXPECT_EQ(Utc::Timestamp(UtcAt(1969, 12, 31, 23, 59, 58, 500)), -1);
  // The kind is ignored: a local date counts as if it were UTC.
  EXPECT_EQ(Utc::ToTimestamp(DateTime(2026, 1, 1, DateTimeKind::Local)), 1767225600);
  EXPECT_EQ(Utc::ToDateTime(1767225600), UtcAt(2026, 1, 1));
  EXPECT_EQ(Utc::ToDateTime(1767225600).Kind(), DateTimeKind::Utc);
  // So many seconds cannot be expressed in ticks, so the conversion has to limit them before it
  // multiplies.
  EXPECT_EQ(Utc::ToDateTime(INT64_MAX), DateTime::MaxValue());

  DateTime later = UtcAt(2026, 1, 1, 0, 0, 1, 900);
  DateTime earlier = UtcAt(2026, 1, 1);
  // The dates are 1.9 s apart. The Utc version cuts the fraction and keeps the sign of first minus
  // second; the Extensions version returns the unsigned distance with its fraction.
  EXPECT_EQ(Utc::DiffSeconds(later, earlier), 1);
  EXPECT_EQ(Utc::DiffSeconds(earlier, later), -1);
  EXPECT_DOUBLE_EQ(Extensions::DiffSeconds(later, earlier), 1.9);
  EXPECT_DOUBLE_EQ(Extensions::DiffSeconds(earlier, later), 1.9);
}

TEST(Utc, SecondsFromNowIsNegativeForTheFuture) {
  testing_support::TestGame game;
  DateTime now = DateTime::UtcNow();
  // The result is now minus the argument. It can be compared exactly because the clock moves with
  // frames and none runs here.
  EXPECT_EQ(Utc::SecondsFromNow(now.AddMinutes(-1)), 60);
  EXPECT_EQ(Utc::SecondsFromNow(now.AddMinutes(1)), -60);
}

// Week 1 holds January 1; later weeks start on the given weekday.
TEST(Utc, WeekNumbersAcrossYearEnds) {
  // Example for week 54: 2000 began on a Saturday, so with Sunday starts January 2 opens week 2.
  // December 31 is day 366, 364 days or 52 whole weeks later, which makes 2 + 52 = 54.
  struct Case {
    DateTime date;
    DayOfWeek first;
    int week;
  } cases[] = {
      {UtcAt(2026, 1, 1), DayOfWeek::Monday, 1},    // a Thursday
      {UtcAt(2026, 1, 4), DayOfWeek::Monday, 1},    // Sunday, still week 1
      {UtcAt(2026, 1, 5), DayOfWeek::Monday, 2},    // first Monday
      {UtcAt(2026, 1, 4), DayOfWeek::Sunday, 2},    // first Sunday
      {UtcAt(2025, 12, 31), DayOfWeek::Monday, 53},
      {UtcAt(2025, 12, 28), DayOfWeek::Monday, 52},  // Sunday before the last Monday
      {UtcAt(2023, 1, 1), DayOfWeek::Monday, 1},    // a Sunday
      {UtcAt(2023, 1, 2), DayOfWeek::Monday, 2},
      {UtcAt(2000, 12, 31), DayOfWeek::Sunday, 54},  // leap year begun on a Saturday
      {UtcAt(2000, 12, 31), DayOfWeek::Monday, 53},
      {UtcAt(2001, 1, 1), DayOfWeek::Monday, 1},
      {UtcAt(2024, 12, 31, 23, 59, 59), DayOfWeek::Sunday, 53},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utc::GetWeekInvariant(c.date, c.first), c.week) << Extensions::DateTimeToString(c.date);
    EXPECT_EQ(Extensions::GetWeekInvariant(c.date, c.first), c.week);
  }
}

TEST(InvariantDateText, WritesAndReadsTheOneStoredForm) {
  // With 999 ms a writer that rounded would show second 03; this one cuts.
  DateTime dt = UtcAt(2026, 3, 7, 9, 5, 2, 999);
  EXPECT_EQ(Extensions::DateTimeToString(dt), "03/07/2026 09:05:02");
  EXPECT_EQ(Extensions::ToInvariantString(dt), "03/07/2026 09:05:02");
  EXPECT_EQ(Extensions::ToString(UtcAt(1, 1, 1)), "01/01/0001 00:00:00");

  DateTime read;
  ASSERT_TRUE(Extensions::DateTimeTryParse("12/31/2025 23:59:59", read));
  EXPECT_EQ(read, UtcAt(2025, 12, 31, 23, 59, 59));
  // The text names no zone, so the parsed date claims none. The comparison with a UTC date above
  // holds only because equality ignores the kind.
  EXPECT_EQ(read.Kind(), DateTimeKind::Unspecified);
  // A round trip drops only the fraction of a second.
  ASSERT_TRUE(Extensions::DateTimeTryParse(Extensions::DateTimeToString(dt), read));
  EXPECT_EQ(read, UtcAt(2026, 3, 7, 9, 5, 2));
}

TEST(InvariantDateText, TextsThatDoNotParseCountAsNoDate) {
  const DateTime fallback = UtcAt(2000, 1, 1);
  for (const char* text : {"", "2026-03-07 09:05:02", "3/7/2026 9:05:02", "03/07/2026 09:05", "03/07/2026 9:05:02",
                           " 03/07/2026 09:05:02", "03/07/2026 09:05:02 ", "03/07/2026T09:05:02", "13/01/2026 00:00:00",
                           "02/29/2025 00:00:00", "01/01/0000 00:00:00", "01/01/2026 24:00:00", "01/01/2026 00:60:00",
                           "01/01/2026 00:00:60", "0x/01/2026 00:00:00", "01/01/2026 00:00:0\xC3\xA9"}) {
    // Starts from an unrelated date to prove that a failed parse overwrites the output with the
    // maximum date. Callers cannot count on their old value surviving; the two forms that take a
    // fallback return that instead.
    DateTime read = UtcAt(1999, 1, 1);
    EXPECT_FALSE(Extensions::DateTimeTryParse(text, read)) << text;
    EXPECT_EQ(read, DateTime::MaxValue()) << text;
    EXPECT_EQ(Extensions::DateTimeParse(text, fallback), fallback) << text;
    EXPECT_EQ(Extensions::ToInvariantDateTime(text, fallback), fallback) << text;
  }
}

}  // namespace
