/*
 * Turns a millisecond timestamp into text by walking a pattern from left to right: a run of a
 * known letter becomes a calendar field, quoted text is copied and other characters pass through.
 * The standard forms start the walk again with the culture's own pattern. Lookup by language code
 * goes to Localization, which holds the tables the cultures live in.
 */
#include "engine/i18n/culture.h"

#include <cstdio>

#include "engine/core/calendar.h"
#include "engine/i18n/localization.h"

namespace engine {
namespace {

void Number(std::string& out, int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  out += buf;
}

}  // namespace

const Culture& Culture::Invariant() {
  static const Culture invariant;
  return invariant;
}

const Culture* Culture::Find(std::string_view code) { return Localization::CultureOf(code); }

std::string Culture::Format(int64_t ms, std::string_view pattern) const {
  // Only a whole pattern of one letter is a standard form: "d" gives the short date, but a d
  // inside a longer pattern is the day.
  if (pattern == "t") return Format(ms, shortTimePattern);
  if (pattern == "d") return Format(ms, shortDatePattern);
  CivilTime c = Calendar::FromMs(ms);
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    char ch = pattern[i];
    if (ch == '\'') {
      size_t end = pattern.find('\'', i + 1);
      if (end == std::string_view::npos) end = pattern.size();
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
    int n = static_cast<int>(run);
    int dow = ((c.dayOfWeek % 7) + 7) % 7;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    switch (ch) {
      case 'd':
        if (n >= 4) out += dayNames[dow];
        else if (n == 3) out += abbreviatedDayNames[dow];
        else Number(out, c.day, n);
        break;
      case 'M': Number(out, c.month, std::min(n, 2)); break;
      // For the year 2007, y and yy give 07, while yyyy gives 2007.
      case 'y': Number(out, n <= 2 ? c.year % 100 : c.year, n <= 2 ? 2 : n); break;
      case 'H': Number(out, c.hour, std::min(n, 2)); break;
      case 'h': Number(out, hour12, std::min(n, 2)); break;
      case 'm': Number(out, c.minute, std::min(n, 2)); break;
      case 's': Number(out, c.second, std::min(n, 2)); break;
      case 't': out += c.hour < 12 ? amDesignator : pmDesignator; break;
      default: out.append(pattern.substr(i, run)); break;
    }
    i += run;
  }
  return out;
}

}  // namespace engine
