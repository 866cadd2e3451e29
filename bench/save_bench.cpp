// The save store: one save of a large profile, and the start-up load of four files.
// The files go to a folder under the system temp dir, on this machine the same disk as
// the players' data folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>
#include <string>

#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/storage/filesystem.h"

namespace {

struct SaveFixture {
  engine::ManualClock clock;
  engine::Engine engine{{.clock = &clock}};
  std::string dir = (std::filesystem::temp_directory_path() / "treadfire-bench-save").string();
  SaveFixture(int keys) {
    engine::Files::SetDataDir(dir);
    SaveFormat::SetScrambleStrings("kemubc_rdlsbqgbcnnchcrnb_sdhuusbssmb", "hbrejnerdsjr_vfdssugldrwcsbtgpvrnykos");
    TankPrefs::SetCatalogueSource([] {
      TankPrefs::Catalogue c;
      for (int i = 0; i < 10; ++i) {
        c.tankIds.push_back("tank" + std::to_string(i));
        c.tankMaxCards.push_back(500);
      }
      c.levelCount = 5;
      return c;
    });
    TankPrefs::Reset();
    TankPrefs::Initialize();
    for (int i = 0; i < keys; ++i) {
      if (i % 2) TankPrefs::SetInt("key" + std::to_string(i), i * 37);
      else TankPrefs::SetString("key" + std::to_string(i), "value number " + std::to_string(i));
    }
  }
  ~SaveFixture() {
    TankPrefs::Reset();
    TankPrefs::SetCatalogueSource(nullptr);
    std::filesystem::remove_all(dir);
  }
};

// Each save writes the main file and its checksum, flushes both, renames both and syncs
// the folder. The time of every single save is kept: the goal is on the slowest 1 %.
void BM_SaveProfile(benchmark::State& state) {
  SaveFixture f(static_cast<int>(state.range(0)));
  std::vector<double> ms;
  ms.reserve(4096);
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    TankPrefs::Save();
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count());
    ms.push_back(spent.count() * 1000);
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_SaveProfile)->Arg(2000)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadFourFiles(benchmark::State& state) {
  SaveFixture f(static_cast<int>(state.range(0)));
  // Both main files, the long-term backup and the older file.
  TankPrefs::Save();
  TankPrefs::Save();
  engine::Files::Write(TankPrefs::SavePathBackup, SaveFormat::FileBytes(TankPrefs::data()));
  engine::Files::Write(TankPrefs::LegacySavePath, SaveFormat::FileBytes(TankPrefs::data()));
  for (auto _ : state) {
    TankPrefs::Reset();
    TankPrefs::Initialize();
  }
}
BENCHMARK(BM_LoadFourFiles)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
