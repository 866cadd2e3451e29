// Component lookup: GetComponent of a kind the object has (the last one added) and of a
// kind it lacks, on objects of 1, 4 and 16 components. Goal: 10 ns or less each,
// whatever the number of components.
#include <benchmark/benchmark.h>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"

using namespace engine;

namespace {

template <int N>
struct Filler : Component {};
struct Wanted : Component {};
struct Missing : Component {};

template <int... I>
void AddFillers(GameObject* g, int count, std::integer_sequence<int, I...>) {
  int n = 0;
  ((n++ < count ? (void)g->AddComponent<Filler<I>>() : (void)0), ...);
}

GameObject* ObjectWith(int components) {
  GameObject* g = GameObject::Create("probe");
  AddFillers(g, components - 1, std::make_integer_sequence<int, 15>{});
  g->AddComponent<Wanted>();
  return g;
}

void BM_GetComponentFound(benchmark::State& state) {
  ManualClock clock;
  Engine engine({.clock = &clock});
  GameObject* g = ObjectWith(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(g->GetComponent<Wanted>());
}
BENCHMARK(BM_GetComponentFound)->Arg(1)->Arg(4)->Arg(16);

void BM_GetComponentNotFound(benchmark::State& state) {
  ManualClock clock;
  Engine engine({.clock = &clock});
  GameObject* g = ObjectWith(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(g->GetComponent<Missing>());
}
BENCHMARK(BM_GetComponentNotFound)->Arg(1)->Arg(4)->Arg(16);

}  // namespace
