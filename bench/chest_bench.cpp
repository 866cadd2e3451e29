// Rolling chests against a mixed collection: the popup rolls one per opening and a
// queue of mailbox chests rolls them back to back (goal: 10,000 rolls under 50 ms).
#include <benchmark/benchmark.h>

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
BENCHMARK(BM_Roll10000Chests)->Unit(benchmark::kMillisecond);

}  // namespace
