// Rolling chests against a mixed collection: the popup rolls one per opening and a
// queue of mailbox chests rolls them back to back, in a fresh profile and in one of
// 2,000 keys, as a long-played profile has (goal: 10,000 rolls under 25 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/random.h"
#include "bench/loaded_engine.h"

namespace {

void BM_Roll10000Chests(benchmark::State& state) {
  LoadedEngine loaded;
  TankPrefs::Reset();
  const auto& tanks = Variables::instance().tanks;
  for (size_t i = 0; i < tanks.size(); ++i) PlayerDataManager::SetTankCardCount(tanks[i], i % 3 == 0 ? 0 : 5);
  for (int i = 0; i < state.range(0); ++i) TankPrefs::SetInt("played" + std::to_string(i) + "Stat", i);
  engine::Random::Seed(1);
  const Rarity rarities[] = {Rarity::Lite, Rarity::Common, Rarity::Rare, Rarity::Epic};
  for (auto _ : state) {
    int cards = 0;
    for (int i = 0; i < 10000; ++i) {
      auto r = Variables::instance().GenerateChestRewards(rarities[i % 4]);
      cards += r ? static_cast<int>(r->cards.size()) : 0;
    }
    benchmark::DoNotOptimize(cards);
  }
  TankPrefs::Reset();
}
BENCHMARK(BM_Roll10000Chests)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
