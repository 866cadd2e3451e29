// Loading the tuning catalogue: reading data/variables.json and checking its shape, as
// the content registry does at start-up (goal: under 20 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/catalogue/variables.h"

namespace {

void BM_LoadTuningCatalogue(benchmark::State& state) {
  engine::ContentFolder folder = engine::ContentFolder::Find();
  for (auto _ : state) {
    Variables v;
    std::vector<engine::ContentProblem> problems;
    bool ok = Variables::LoadFile(folder, Variables::kFile, v, problems);
    if (!ok) state.SkipWithError("the shipped catalogue did not load");
    benchmark::DoNotOptimize(v.tanks.data());
  }
}
BENCHMARK(BM_LoadTuningCatalogue)->Unit(benchmark::kMillisecond);

}  // namespace
