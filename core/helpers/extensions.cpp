/*
 * Converts dates, time spans and byte strings to and from text, and holds the vector helpers and
 * the seeding of shuffles. Date text passes a shape check, then a digit check, then DateTime's own
 * range check, and failing any of them gives the caller's default. Unit words and the clipboard
 * come from hooks that may be unset, so both have a path without them.
 */
#include "core/helpers/extensions.h"

#include <cmath>
#include <cstdio>

#include "core/helpers/helper_hooks.h"
#include "core/helpers/utc.h"
#include "core/helpers/utf8_text.h"
#include "core/save/base64.h"
#include "engine/core/calendar.h"

// ---- Dates -------------------------------------------------------------------------

namespace {

// Reads exactly `count` ASCII digits at text[pos].
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& out) {
  // Does no bounds check: the caller must know that pos + count lies within the text, as
  // DateTimeParse does from its length test. Signs and spaces are refused, unlike in the standard
  // number parsers.
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

DateTime Extensions::DateTimeParse(std::string_view s, DateTime defaultValue) {
  // "MM/dd/yyyy HH:mm:ss": 19 characters, nothing before or after.
  if (s.size() != 19 || s[2] != '/' || s[5] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return defaultValue;
  int month, day, year, hour, minute, second;
  if (!ReadDigits(s, 0, 2, month) || !ReadDigits(s, 3, 2, day) || !ReadDigits(s, 6, 4, year) ||
      !ReadDigits(s, 11, 2, hour) || !ReadDigits(s, 14, 2, minute) || !ReadDigits(s, 17, 2, second))
    return defaultValue;
  DateTime dt;
  // Catches text of the right shape with impossible fields, such as "13/01/2024 00:00:00".
  if (!DateTime::TryCreate(year, month, day, hour, minute, second, 0, DateTimeKind::Unspecified, dt))
    return defaultValue;
  return dt;
}

bool Extensions::DateTimeTryParse(std::string_view serialized, DateTime& dt) {
  dt = DateTimeParse(serialized, DateTime::MaxValue());
  // MaxValue can stand for failure because it ends in a fraction of a second, while parsed dates
  // have whole seconds: even "12/31/9999 23:59:59" reads as 9,999,999 ticks less.
  return dt != DateTime::MaxValue();
}

std::string Extensions::DateTimeToString(DateTime dt) {
  // The fraction of a second and the kind are not written, so a date read back can differ from the
  // one stored.
  engine::CivilTime c = engine::Calendar::FromMs(dt.UnixMs());  // all fields from one conversion
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year, c.hour, c.minute,
                c.second);
  return buf;
}

namespace {

std::string UnitWord(const char* term, const char* fallback) {
  const auto& localize = HelperHooks::Get().localize;
  // A missing hook and an empty translation both lead to the fallback letter.
  std::string word = localize ? localize(term) : std::string();
  return word.empty() ? fallback : word;
}

}  // namespace

// Shows the largest units and drops detail that matters little: 12 hours 40 minutes gives "12h", 5
// hours 30 minutes "5h 30m", and seconds appear beside minutes only for exactly one minute. Hours
// of zero are skipped, so 2 days 5 minutes gives "2d 5m". A span under one second gives an empty
// text.
std::string Extensions::ToShortString(TimeSpan ts) {
  const int days = ts.Days(), hours = ts.Hours(), minutes = ts.Minutes(), seconds = ts.Seconds();
  auto minutesText = [&] { return std::to_string(minutes) + UnitWord("ShortTimeMinutes", "m"); };
  auto secondsText = [&] { return " " + std::to_string(seconds) + UnitWord("ShortTimeSeconds", "s"); };
  std::string text;
  if (days >= 1) text += std::to_string(days) + UnitWord("ShortTimeDays", "d") + " ";
  if (hours >= 1) {
    text += std::to_string(hours) + UnitWord("ShortTimeHours", "h");
    if (hours > 11 || days > 0) return text;
    return text + " " + minutesText();
  }
  if (minutes >= 1) {
    text += minutesText();
    if (minutes == 1) text += secondsText();
    return text;
  }
  if (seconds >= 1) text += secondsText();
  return text;
}

double Extensions::DiffSeconds(DateTime dt, DateTime other) { return std::fabs((dt - other).TotalSeconds()); }

int Extensions::GetWeekInvariant(DateTime dt, DayOfWeek firstDayOfWeek) {
  return Utc::GetWeekInvariant(dt, firstDayOfWeek);
}

// ---- Base64 ------------------------------------------------------------------------

namespace {

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string ValidUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  ForEachCodePoint(bytes, [&](int32_t cp, std::string_view encoded) {
    // A negative code point marks an invalid sequence. Its replacement takes three bytes, so the
    // result can outgrow the reserved size.
    if (cp < 0)
      out += "\xEF\xBF\xBD";
    else
      out += encoded;
  });
  return out;
}

}  // namespace

// One Base64 codec serves the game: the save files' own.
std::string Extensions::ToBase64(std::string_view input) { return Base64::Encode(input); }

std::optional<std::string> Extensions::FromBase64(std::string_view input) {
  std::string bytes;
  // An empty optional means the input was refused; valid input that decodes to no bytes gives an
  // empty string instead.
  if (!Base64::Decode(input, bytes)) return std::nullopt;
  return ValidUtf8(bytes);
}

void Extensions::CopyToClipboard(const std::string& str) {
  // The hook is tested first because calling an empty std::function throws.
  const auto& copy = HelperHooks::Get().copyToClipboard;
  if (!copy) {
    engine::Log::Warning("CopyToClipboard: this device has no clipboard");
    return;
  }
  copy(str);
}

// ---- Vectors -----------------------------------------------------------------------

std::vector<engine::Vec2> Extensions::ToVector2List(const std::vector<engine::Vec3>& list) {
  std::vector<engine::Vec2> out;
  out.reserve(list.size());
  for (const auto& v : list) out.push_back(ToVector2(v));
  return out;
}

bool Extensions::IsPositiveInfinity(engine::Vec2 v) {
  // One infinite component is enough.
  return v.x == engine::Mathf::Infinity || v.y == engine::Mathf::Infinity;
}

bool Extensions::IsNegativeInfinity(engine::Vec2 v) {
  return v.x == -engine::Mathf::Infinity || v.y == -engine::Mathf::Infinity;
}

engine::Vec2 Extensions::Clamp(engine::Vec2 input, engine::Vec2 min, engine::Vec2 max, bool x, bool y) {
  // Written out rather than std::clamp, which is undefined for a range given upside down.
  auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
  // The lower bound is tested first, which settles a reversed range: with lo 10 and hi 0, 5 gives
  // 10 and 15 gives 0.
  if (x) input.x = clamp(input.x, min.x, max.x);
  if (y) input.y = clamp(input.y, min.y, max.y);
  return input;
}

engine::Vec2 Extensions::Rotate(engine::Vec2 input, float deg) {
  // The factor is pi / 180. Turning (1, 0) by 90 degrees gives about (0, 1).
  float rad = deg * 0.017453292f;
  float c = std::cos(rad), s = std::sin(rad);
  return {input.x * c - input.y * s, input.x * s + input.y * c};
}

engine::Vec2 Extensions::Replace(engine::Vec2 input, std::optional<float> x, std::optional<float> y) {
  // A given 0 replaces the component; only an absent value keeps it.
  return {x.value_or(input.x), y.value_or(input.y)};
}

engine::Vec3 Extensions::Replace(engine::Vec3 input, std::optional<float> x, std::optional<float> y,
                                 std::optional<float> z) {
  return {x.value_or(input.x), y.value_or(input.y), z.value_or(input.z)};
}

// ---- Collections -------------------------------------------------------------------

std::mt19937_64 Extensions::NewShuffleGenerator() {
  // The shuffle's own draws come from this separate generator, so the list's length does not shift
  // later gameplay draws.
  return std::mt19937_64(engine::Random::Gameplay().NextSeed());
}
