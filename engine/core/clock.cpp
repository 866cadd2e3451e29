/*
 * Supplies time from the system, or from a manual clock whose two readings advance together.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

double SystemClock::MonotonicSeconds() const {
  using namespace std::chrono;
  // Set on the first call, so readings count from there.
  static const auto start = steady_clock::now();
  return duration<double>(steady_clock::now() - start).count();
}

int64_t SystemClock::UtcNowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t SystemClock::LocalOffsetSeconds(int64_t utcMs) const {
  std::time_t t = static_cast<std::time_t>(utcMs / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int32_t>(local.tm_gmtoff);
}

void ManualClock::Advance(double seconds) {
  // Written as a negation so that NaN is refused too.
  if (!(seconds > 0)) return;
  monotonic_ += seconds;
  subMs_ += seconds * 1000.0;
  // Three steps of 0.4 ms reach 1.2: the calendar moves 1 ms and 0.2 carries over.
  double whole = std::floor(subMs_);
  utcMs_ += static_cast<int64_t>(whole);
  subMs_ -= whole;
}

}  // namespace engine
