#include "core/save/save_dates.h"

#include "core/helpers/date_time.h"
#include "core/helpers/extensions.h"

// The store keeps dates as milliseconds; the stored text goes through Extensions, the
// one writer and reader of dates kept as text.
namespace SaveDates {

int64_t UtcNowMs() { return DateTime::UtcNow().UnixMs(); }

int64_t LocalNowMs() { return DateTime::Now().SpecifyKind(DateTimeKind::Unspecified).UnixMs(); }

std::string Format(int64_t ms) {
  return Extensions::DateTimeToString(DateTime::FromUnixMs(ms, DateTimeKind::Unspecified));
}

bool TryParse(const std::string& text, int64_t& ms) {
  DateTime dt;
  if (!Extensions::DateTimeTryParse(text, dt)) return false;
  ms = dt.SpecifyKind(DateTimeKind::Unspecified).UnixMs();
  return true;
}

}  // namespace SaveDates
