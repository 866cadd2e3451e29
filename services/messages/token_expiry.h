// The text form of a session token's expiry: "M/d/yyyy h:mm:ss tt" of the invariant
// culture, in UTC (for example "3/7/2027 4:05:09 PM"), to and from whole seconds since
// 1970-01-01 00:00:00 UTC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wire {

// Years 1 to 9999; seconds outside that range are clamped to it.
std::string FormatExpiry(int64_t unixSeconds);
// False for any text not exactly in that form (month and day in one or two digits, the
// hour 1 to 12 in one or two, minutes and seconds in two, "AM" or "PM") or naming no
// real date; out is left unchanged then.
bool ParseExpiry(std::string_view text, int64_t& unixSeconds);

}  // namespace wire
