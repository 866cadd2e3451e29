// Costs of the shared helpers on the save and name paths: the stored date text, Base64
// of a profile-sized text and the player-name filter.
#include <benchmark/benchmark.h>

#include <string>

#include "core/helpers/date_time.h"
#include "core/helpers/extensions.h"
#include "core/helpers/utilities.h"

namespace {

void BM_DateTextRoundTrip(benchmark::State& state) {
  DateTime dt(2026, 7, 14, 18, 30, 5, DateTimeKind::Local);
  for (auto _ : state) {
    std::string text = Extensions::DateTimeToString(dt);
    DateTime back;
    benchmark::DoNotOptimize(Extensions::DateTimeTryParse(text, back));
  }
}
BENCHMARK(BM_DateTextRoundTrip);

void BM_Base64RoundTrip(benchmark::State& state) {
  std::string text;
  while (text.size() < static_cast<size_t>(state.range(0))) text += "{\"tank3Cards\":125,\"name\":\"J\xC3\xBCrgen\"},";
  for (auto _ : state) {
    auto back = Extensions::FromBase64(Extensions::ToBase64(text));
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Base64RoundTrip)->Arg(64 << 10);

void BM_SanitizePlayerName(benchmark::State& state) {
  const std::string name = "Tank_Ace-01 \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD \xE5\xBC\xB5\xE4\xB8\x89!!";
  for (auto _ : state) benchmark::DoNotOptimize(Utilities::SanitizeInput(name));
}
BENCHMARK(BM_SanitizePlayerName);

}  // namespace
