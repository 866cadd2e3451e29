// Profile queries that run per chest and per screen: the booster pool a chest roll draws
// from (every owned tank's boosters, built from profile keys each call) and the daily
// offers, which are re-read from their stored JSON on every query (goal: well under 1 ms).
#include <benchmark/benchmark.h>

#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "bench/loaded_engine.h"

namespace {

void OwnEveryTank() {
  TankPrefs::Reset();
  for (const Tank& t : Variables::instance().tanks) PlayerDataManager::SetTankCardCount(t, 3);
}

void BM_BoostersForOwnedTanks(benchmark::State& state) {
  LoadedEngine loaded;
  OwnEveryTank();
  for (auto _ : state) {
    auto pool = PlayerDataManager::GetBoostersForOwnedTanks();
    benchmark::DoNotOptimize(pool.data());
  }
  TankPrefs::Reset();
}
BENCHMARK(BM_BoostersForOwnedTanks)->Unit(benchmark::kMicrosecond);

void BM_ReadDailyOffers(benchmark::State& state) {
  LoadedEngine loaded;
  TankPrefs::Reset();
  TankPrefs::SetString("currentDailyOffers",
                       "[{\"Index\":0,\"Type\":5,\"Rarity\":2,\"Currency\":1,\"Price\":40,\"Discount\":20,\"Id\":3,"
                       "\"Count\":1,\"Bought\":0},{\"Index\":1,\"Type\":3,\"Rarity\":1,\"Currency\":0,\"Price\":120,"
                       "\"Discount\":25,\"Id\":1,\"Count\":8,\"Bought\":0},{\"Index\":2,\"Type\":3,\"Rarity\":1,"
                       "\"Currency\":0,\"Price\":90,\"Discount\":10,\"Id\":2,\"Count\":5,\"Bought\":1},{\"Index\":3,"
                       "\"Type\":3,\"Rarity\":3,\"Currency\":0,\"Price\":300,\"Discount\":30,\"Id\":9,\"Count\":3,"
                       "\"Bought\":0}]");
  for (auto _ : state) {
    auto offers = PlayerDataManager::GetActiveDailyOffers();
    if (offers.size() != 4) state.SkipWithError("the offers did not read back");
    benchmark::DoNotOptimize(offers.data());
  }
  TankPrefs::Reset();
}
BENCHMARK(BM_ReadDailyOffers)->Unit(benchmark::kMicrosecond);

}  // namespace
