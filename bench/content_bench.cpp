// Loading an engine's content registry from the shipped data/: every file read with its
// schema and the names between them linked, as the game does at start-up and every test
// engine does when it is made. Sprites and clips are only read here; they are painted
// and synthesised when first asked for.
#include <benchmark/benchmark.h>

#include "app/game_setup.h"
#include "engine/content/content.h"
#include "engine/core/clock.h"
#include "engine/engine.h"

namespace {

void BM_LoadShippedContent(benchmark::State& state) {
  app::RegisterEverything();
  engine::ContentFolder folder = engine::ContentFolder::Find();
  engine::ManualClock clock;
  size_t references = 0;
  for (auto _ : state) {
    engine::Engine e({.clock = &clock});
    app::AddGameContent(e.content());
    if (!e.content().Load(folder)) state.SkipWithError("the shipped content has problems");
    references = e.content().references().size();
  }
  state.counters["references"] = static_cast<double>(references);
}
BENCHMARK(BM_LoadShippedContent)->Unit(benchmark::kMillisecond);

}  // namespace
