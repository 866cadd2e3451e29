// Engine core costs: a frame with many per-frame callbacks, many routines waiting a
// frame, and writing a large preferences file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"

using namespace engine;

namespace {

// The body is a single increment, so the callback benchmark mostly measures the cost of reaching
// each component, not of running its update.
struct Ticker : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// Waits again after every resume and never finishes, so the number of waiting routines stays the
// same from the first timed frame to the last.
Routine WaitForever() {
  for (;;) co_await NextFrame{};
}

struct Host : Component {};

void BM_FrameWithPerFrameCallbacks(benchmark::State& state) {
  ManualClock clock;
  Engine engine({.clock = &clock});
  for (int i = 0; i < state.range(0); ++i) GameObject::Create("t")->AddComponent<Ticker>();
  // One untimed frame first, so that whatever the new components need once on their first frame
  // stays out of the measurement.
  clock.Advance(1.0 / 60);
  engine.RunFrame();
  for (auto _ : state) {
    clock.Advance(1.0 / 60);
    engine.RunFrame();
  }
}
BENCHMARK(BM_FrameWithPerFrameCallbacks)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesWaitingAFrame(benchmark::State& state) {
  ManualClock clock;
  Engine engine({.clock = &clock});
  Host* host = GameObject::Create("h")->AddComponent<Host>();
  for (int i = 0; i < state.range(0); ++i) host->StartRoutine(WaitForever());
  for (auto _ : state) {
    clock.Advance(1.0 / 60);
    engine.RunFrame();
  }
}
BENCHMARK(BM_FrameWithRoutinesWaitingAFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SavePreferences(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "treadfire-bench-prefs").string();
  // The folder is set before the reload, so the keys written below go to a temporary folder of the
  // benchmark's own, which is removed again after the loop.
  Files::SetDataDir(dir);
  Prefs::Reload();
  for (int i = 0; i < state.range(0); ++i) Prefs::SetString("key" + std::to_string(i), "value " + std::to_string(i));
  for (auto _ : state) {
    Prefs::SetInt("counter", static_cast<int>(state.iterations()));
    benchmark::DoNotOptimize(Prefs::Save());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavePreferences)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
