// The frame-by-frame cost of whole headless battles: a process's road on a fresh data
// folder (engine, content, start scene, the loading screen) into a battle of one mode,
// the player driving right and firing twice a second through the battle harness, for
// 120 simulated seconds, three times. Each frame is timed on the thread's processor
// clock and its best of the three runs kept; the counters give the battle's frames (those after the frame its player's tank spawned
// in) as median, 99th percentile and worst, how many took over 1 ms, the spawn frame
// (the last one the loading screen covers: level, pools, tank and art made), all in the
// main thread's processor time, the same for the frames that wrote no file ("quiet": a
// frame that saves the profile does its disk work on the main thread), and the start:
// the processor time of every thread of the process from the engine's making to the end
// of the spawn frame (each the best run's). Goals: worst battle frame at most 2 ms, 99th percentile at most
// 0.5 ms.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/battle_harness.h"
#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"
#include "vehicles/tank_container.h"

namespace {

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ThreadSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
double ProcessSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// Right held from the start, the trigger pulled for 0.2 s every half second.
BattleHarness::Script DriveAndFire(double seconds) {
  BattleHarness::Script script{{0, engine::Key::Right, true}};
  for (double t = 0; t < seconds; t += 0.5) {
    script.push_back({t, engine::Key::Space, true});
    script.push_back({t + 0.2, engine::Key::Space, false});
  }
  return script;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void BM_WholeBattleFrameTimes(benchmark::State& state) {
  const GameMode modes[] = {GameMode::Adventure, GameMode::Classic, GameMode::Arena2v2};
  const GameMode mode = modes[state.range(0)];
  constexpr double kSeconds = 120;
  app::RegisterEverything();
  engine::ContentFolder folder = engine::ContentFolder::Find();
  const std::string dir = (std::filesystem::temp_directory_path() / "treadfire-bench-battle-frames").string();
  // Each frame's best time over the runs (the battle is the same frame for frame: one
  // seed, one script), so a frame the shared machine slowed once does not count as a
  // spike; and whether it wrote a file in any run.
  std::vector<double> best;
  std::vector<bool> wroteAny;
  double start = 1e9, spawn = 1e9;
  // The disk as it is, with its writes counted: a frame that saved the profile (a kill
  // asks for a save three frames later, made at once on the main thread) is told apart.
  engine::DiskFileSystem disk;
  engine::FaultyFileSystem counted(disk);
  engine::Files::SetFileSystem(&counted);
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    app::ResetGameState();
    engine::Files::SetDataDir(dir);
    engine::Prefs::Reload();
    std::vector<double> battle;
    std::vector<bool> wrote;
    {
      engine::ManualClock clock;
      engine::Engine engine({.clock = &clock, .seed = 1});
      double t0 = ProcessSeconds();
      app::LoadContent(engine, folder);
      app::InstallModules(engine);
      engine.GetModule<engine::RenderModule>()->SetBackend(std::make_unique<engine::NullBackend>(1280, 720));
      app::StartGame(engine);
      BattleHarness::Start(engine, mode, DriveAndFire(kSeconds));
      // A first run goes on into an adventure battle before the harness's battle: the
      // battle counted is the one whose player's tank spawned in the mode asked for.
      TankGame* previous = nullptr;
      bool counting = false;
      for (int i = 0; i < static_cast<int>(kSeconds * 60); ++i) {
        const int writes = counted.writes();
        double f0 = ThreadSeconds();
        clock.Advance(1.0 / 60.0);
        engine.RunFrame();
        double spent = ThreadSeconds() - f0;
        TankGame* game = TankGame::instance && TankGame::instance->playerTankContainer ? TankGame::instance.Get() : nullptr;
        if (game && game != previous) {
          counting = PlayerDataManager::SelectedGameMode == mode;
          if (counting) {
            battle.clear();
            wrote.clear();
            spawn = std::min(spawn, spent);  // the loading screen's last frame: the field and the player's tank built
            start = std::min(start, ProcessSeconds() - t0);
            previous = game;
            continue;
          }
        }
        previous = game;
        if (counting) {
          battle.push_back(spent);
          wrote.push_back(counted.writes() != writes);
        }
      }
      engine.NotifyQuit();
    }
    std::filesystem::remove_all(dir);
    app::ResetGameState();
    if (best.empty()) {
      best = battle;
      wroteAny = wrote;
    } else {
      best.resize(std::min(best.size(), battle.size()));
      wroteAny.resize(best.size());
      for (size_t i = 0; i < best.size(); ++i) {
        best[i] = std::min(best[i], battle[i]);
        wroteAny[i] = wroteAny[i] || wrote[i];
      }
    }
  }
  engine::Files::SetFileSystem(nullptr);
  std::vector<double> quiet;  // the frames that wrote no file
  for (size_t i = 0; i < best.size(); ++i)
    if (!wroteAny[i]) quiet.push_back(best[i]);
  auto worstOf = [](const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
  state.counters["battleFrames"] = static_cast<double>(best.size());
  state.counters["p50_us"] = Percentile(best, 0.5) * 1e6;
  state.counters["p99_us"] = Percentile(best, 0.99) * 1e6;
  state.counters["worst_us"] = worstOf(best) * 1e6;
  state.counters["over1ms"] = static_cast<double>(std::count_if(best.begin(), best.end(), [](double s) { return s > 1e-3; }));
  state.counters["savingFrames"] = static_cast<double>(best.size() - quiet.size());
  state.counters["quietWorst_us"] = worstOf(quiet) * 1e6;
  state.counters["quietP99_us"] = Percentile(quiet, 0.99) * 1e6;
  state.counters["startCpu_ms"] = start * 1e3;
  state.counters["spawnFrame_ms"] = spawn * 1e3;
}
BENCHMARK(BM_WholeBattleFrameTimes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
