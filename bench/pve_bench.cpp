// The PvE battle's own costs, headless: a frame with the enemy cap of regular enemies
// alive and thinking, a boss, and the cast weapons firing (a machine gun, a flame and the
// player's lightning) (goal: at most 1 ms), and a whole adventure battle from the first
// wave to the player's or the boss's end, driven right with the trigger pulled (goal: at
// least 100 times faster than real time; the counter "xRealTime" is simulated seconds
// over wall seconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "battle/input/base_controller.h"
#include "battle/waves/enemy.h"
#include "core/player/player_data_manager.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene.h"
#include "vehicles/tank_container.h"

namespace {

// Drives right and pulls the trigger twice a second, as the drive-and-fire script does.
struct DriveAndFire : BaseController {
 protected:
  void Update() override {
    DoMove(-1);
    DoShoot(frame_++ % 30 < 12);
  }
  int frame_ = 0;
};

// The garage position of the first tank with a weapon of this type.
int TankWith(BulletType type) {
  const Variables& vars = Variables::instance();
  for (int i = 0; i < static_cast<int>(vars.tankOrder.size()); ++i)
    if (const Tank* t = vars.GetTank(i); t && t->bullet.type == type) return i;
  return 0;
}

struct PveBattle {
  engine::ManualClock clock;
  std::unique_ptr<engine::Engine> engine;

  // The player drives the first garage tank whose weapon is of type `weapon`.
  explicit PveBattle(BulletType weapon) {
    app::RegisterEverything();
    app::ResetGameState();
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{.clock = &clock});
    app::LoadContent(*engine, engine::ContentFolder::Find());
    app::InstallModules(*engine);
    if (auto* render = engine->GetModule<engine::RenderModule>())
      render->SetBackend(std::make_unique<engine::NullBackend>(1280, 720));
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    PlayerDataManager::SetSelectedTank(TankWith(weapon));
    TankGame::Running = true;
    TankGame::LastResults.reset();
    engine->scenes().LoadSceneAsync("Game");
    for (int i = 0; i < 5 && !TankGame::instance; ++i) Frame();
    TankGame::AddPlayerController(engine::GameObject::Create("Pilot")->AddComponent<DriveAndFire>());
    for (int i = 0; i < 120 && !(TankGame::instance && TankGame::instance->playerTankContainer); ++i) Frame();
  }
  ~PveBattle() {
    engine->NotifyQuit();
    TankGame::Running = false;
  }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine->RunFrame();
  }
  TankGame* game() const { return TankGame::instance.Get(); }
};

void BM_PveFrameAtTheEnemyCapWithBossAndCastWeapons(benchmark::State& state) {
  PveBattle battle(BulletType::Lightning);
  TankGame* g = battle.game();
  if (!g || !g->playerTankContainer) {
    state.SkipWithError("the battle did not start");
    return;
  }
  Vehicle* player = g->PlayerVehicle();
  TankProgression::Stats tough = player->Stats();
  tough.health = 1e9f;
  player->SetStats(tough);
  // The cap of enemies, among them the machine gun and the flame, and a boss.
  g->nextBossKillCount = 1 << 20;
  for (int i = 0; i < 600 && static_cast<int>(g->enemies.size()) < Variables::instance().enemiesAliveMaxCount; ++i) {
    g->nextSpawnPosition = player->transform().localPosition().x;
    battle.Frame();
  }
  g->boss = std::make_shared<Enemy>();
  g->SpawnBoss();
  for (int i = 0; i < 60; ++i) battle.Frame();
  for (auto _ : state) {
    for (const auto& e : g->enemies)
      if (Vehicle* v = e->vehicleContainer.Get(); v && v->CurrentHealth > 0) {
        v->CurrentHealth = v->Stats().health;  // they stay in the fight
        if (v->BulletDef.type == BulletType::Small || v->BulletDef.type == BulletType::Flame) v->Shoot(true);
      }
    battle.Frame();
  }
  state.counters["enemies"] = static_cast<double>(g->enemies.size());
  state.counters["boss"] = g->boss && g->boss->vehicleContainer ? 1 : 0;
}
BENCHMARK(BM_PveFrameAtTheEnemyCapWithBossAndCastWeapons)->Unit(benchmark::kMicrosecond);

void BM_PveWholeBattle(benchmark::State& state) {
  double simulated = 0, wall = 0;
  int kills = 0;
  for (auto _ : state) {
    PveBattle battle(BulletType::Cannon);
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (!TankGame::LastResults && frames < 60 * 600) {
      battle.Frame();
      ++frames;
      if (TankGame* g = battle.game()) kills = std::max(kills, g->enemiesKilled);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += frames / 60.0;
  }
  state.counters["simulatedSeconds"] = simulated;
  state.counters["xRealTime"] = wall > 0 ? simulated / wall : 0;
  state.counters["kills"] = kills;
}
BENCHMARK(BM_PveWholeBattle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
