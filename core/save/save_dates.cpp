#include "core/save/save_dates.h"

#include <cstdio>

#include "engine/core/calendar.h"
#include "engine/engine.h"

namespace SaveDates {

int64_t UtcNowMs() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->clock().UtcNowMs() : engine::SystemClock().UtcNowMs();
}

int64_t LocalNowMs() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->clock().LocalNowMs() : engine::SystemClock().LocalNowMs();
}

std::string Format(int64_t ms) {
  engine::CivilTime c = engine::Calendar::FromMs(ms);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year, c.hour, c.minute,
                c.second);
  return buf;
}

bool TryParse(const std::string& text, int64_t& ms) {
  int mo, d, y, h, mi, s;
  char tail;
  if (text.size() != 19) return false;
  if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &mo, &d, &y, &h, &mi, &s, &tail) != 6) return false;
  return engine::Calendar::ToMs(y, mo, d, h, mi, s, 0, ms);
}

}  // namespace SaveDates
