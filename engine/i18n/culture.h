// Date and time texts by language: the abbreviated weekday names and the short time
// pattern of a culture, looked up by language code, plus the invariant culture
// (English day names, 24-hour time). A language's culture comes from the "culture"
// section of its term table in data/i18n/.
//
// Format patterns: the one-letter standard forms "t" (short time) and "d" (short date,
// MM/dd/yyyy), or custom patterns of ddd (abbreviated day), dddd (full day), d, dd, M,
// MM, yyyy, H, HH, h, hh, m, mm, s, ss, tt (AM/PM); text in single quotes is copied.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Culture {
  std::string code;  // "" for the invariant culture
  std::array<std::string, 7> abbreviatedDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> dayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  std::string shortTimePattern = "HH:mm";
  std::string shortDatePattern = "MM/dd/yyyy";
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";

  static const Culture& Invariant();
  // The culture of a language code ("en", "de"), or nullptr when none is known.
  static const Culture* Find(std::string_view code);

  // Formats a moment given as milliseconds since 1970 in the clock it is shown in
  // (pass local milliseconds for a local time).
  std::string Format(int64_t ms, std::string_view pattern) const;
};

}  // namespace engine
