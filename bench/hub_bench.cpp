// The main menu's play hub, headless on a simulated clock:
//   BM_HubFrame           a steady hub frame with its routines running: the star flight's
//                         watch, the menu shake on every physics step and the event
//                         countdown stepping each second toward an event a day away
//                         (goal: at most 20 µs of processor time). /0 is the same frame
//                         with the hub's routines stopped: the difference is their share.
//   BM_Hub1v1ToBattle     from the hub's 1 vs 1 press through the garage's Play to the
//                         first battle frame against the embedded game server, which
//                         answers the opponent request over loopback (real time).
//   BM_GameOverToHub      from the game-over screen's continue to the hub taking presses
//                         again, the loading screen faded away (real time).
#include <benchmark/benchmark.h>


#include "bench/headless_game.h"
#include "battle/controller/tank_game.h"
#include "battle/gameover/game_end_menu.h"
#include "core/helpers/date_time.h"
#include "core/helpers/extensions.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/ui/canvas.h"
#include "menus/garage/garage_menu.h"
#include "menus/loading/loading_screen.h"
#include "menus/main/main_menu.h"
#include "services/backend/backend_manager.h"
#include "vehicles/tank_container.h"

namespace {

// Frames until the condition holds; the frames it took, or -1.
template <class F>
int RunUntil(HeadlessGame& game, F done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return i;
    game.Frame();
  }
  return done() ? maxFrames : -1;
}

bool HubTakesPresses() {
  LoadingScreen* screen = LoadingScreen::instance.Get();
  bool covered = screen && screen->canvasGroup && screen->canvasGroup->gameObject().activeInHierarchy();
  MainMenu* main = MenuController::GetMenu<MainMenu>();
  return !LoadingScreen::IsLoading && !covered && main && MenuController::TopMenu() == main;
}
bool BattleFrame() { return TankGame::instance && TankGame::instance->playerTankContainer && !LoadingScreen::IsLoading; }

// The first run's battle given up at once: the reload ends on the hub.
bool StartOnTheHub(HeadlessGame& game) {
  app::StartGame(*game.engine);
  if (RunUntil(game, BattleFrame, 1800) < 0) return false;
  // Today's calendar day was taken: no popup covers the hub.
  TankPrefs::SetString("nextDailyBonusBeginTime", Extensions::DateTimeToString(DateTime::Now().AddHours(20)));
  TankPrefs::SetString("nextDailyBonusEndTime", Extensions::DateTimeToString(DateTime::Now().AddHours(44)));
  TankGame::AbortToMenu();
  return RunUntil(game, HubTakesPresses, 1200) >= 0;
}

void BM_HubFrame(benchmark::State& state) {
  HeadlessGame game("treadfire-bench-hub");
  if (!StartOnTheHub(game)) {
    state.SkipWithError("the hub did not come up");
    return;
  }
  // An event a day away: the countdown writes its text every second.
  BackendManager::serverTimeSynced = true;
  BackendManager::serverSimulatedTime = DateTime::UtcNow();
  BackendManager::eventStartTime = DateTime::UtcNow().AddDays(1);
  BackendManager::eventEndTime = DateTime::UtcNow().AddDays(2);
  MainMenu* menu = MenuController::GetMenu<MainMenu>();
  MenuController::HideMenu<MainMenu>();  // shown again at once: its routines start anew
  RunUntil(game, HubTakesPresses, 60);
  for (int i = 0; i < 120; ++i) game.Frame();
  if (state.range(0) == 0) menu->StopAllRoutines();
  for (auto _ : state) game.Frame();
  state.counters["timer"] = menu->eventTimerRunning() ? 1 : 0;
  BackendManager::serverTimeSynced = false;
}
BENCHMARK(BM_HubFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Hub1v1ToBattle(benchmark::State& state) {
  HeadlessGame game("treadfire-bench-hub-1v1");
  if (!StartOnTheHub(game)) {
    state.SkipWithError("the hub did not come up");
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    MainMenu::PlayArena();  // the 1 vs 1 button's road: online gate, opponent request, garage
    if (GarageMenu* garage = MenuController::GetMenu<GarageMenu>()) garage->Play();
    frames = RunUntil(game, BattleFrame, 1800);
    state.PauseTiming();
    if (frames < 0) {
      state.SkipWithError("no battle frame");
      break;
    }
    TankGame::AbortToMenu();
    RunUntil(game, HubTakesPresses, 900);
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_Hub1v1ToBattle)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_GameOverToHub(benchmark::State& state) {
  HeadlessGame game("treadfire-bench-hub-end");
  if (!StartOnTheHub(game)) {
    state.SkipWithError("the hub did not come up");
    return;
  }
  auto gameOverUp = [] {
    GameEndMenu* end = GameEndMenu::instance.Get();
    return end && end->isActiveAndEnabled() && !LoadingScreen::IsLoading;
  };
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MainMenu::PlayAdventure();
    if (GarageMenu* garage = MenuController::GetMenu<GarageMenu>()) garage->Play();
    if (RunUntil(game, BattleFrame, 1800) < 0) {
      state.SkipWithError("no battle frame");
      break;
    }
    TankGame::instance->playerTankContainer->CurrentHealth = 0;  // lost; the revive offer runs out
    if (RunUntil(game, gameOverUp, 3600) < 0) {
      state.SkipWithError("no game-over screen");
      break;
    }
    state.ResumeTiming();
    GameEndMenu::instance->Continue();
    frames = RunUntil(game, HubTakesPresses, 900);
    if (frames < 0) {
      state.SkipWithError("the hub did not come back");
      break;
    }
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_GameOverToHub)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
