// Dates as the save store keeps them: the invariant text "MM/dd/yyyy HH:mm:ss" and
// milliseconds on the engine clock.
#pragma once

#include <cstdint>
#include <string>

namespace SaveDates {
int64_t UtcNowMs();
int64_t LocalNowMs();
std::string Format(int64_t ms);  // "MM/dd/yyyy HH:mm:ss" of the clock fields of ms
bool TryParse(const std::string& text, int64_t& ms);
inline std::string LocalNowText() { return Format(LocalNowMs()); }
inline std::string UtcNowText() { return Format(UtcNowMs()); }
}  // namespace SaveDates
