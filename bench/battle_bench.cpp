// The battle's per-frame cost, headless: the battle scene with its level, one player
// tank driving right over the ground, the controller's dispatch, terrain upkeep, parallax,
// camera and physics (goal: at most 0.2 ms of the 16.7 ms frame budget); one rebuild of
// the ground band, its mask and its collider (goal: at most 0.3 ms); a fighting frame
// with 8 enemies, 60 live projectiles, their explosions and the wrecks and debris of
// destroyed enemies (goal: at most 1 ms); and a 120 s battle of that kind run headless
// (goal: at least 100 times faster than real time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/game_setup.h"
#include "battle/controller/tank_game.h"
#include "battle/input/base_controller.h"
#include "battle/level/theme.h"
#include "vehicles/projectiles/bullet_container.h"
#include "battle/waves/enemy.h"
#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "core/player/player_data_manager.h"
#include "engine/content/content_folder.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "vehicles/tank_container.h"

namespace {

// Holds the throttle to the right every frame, as the right button would.
struct DriveRight : BaseController {
 protected:
  void Update() override { DoMove(-1); }
};

struct Battle {
  engine::ManualClock clock;
  std::unique_ptr<engine::Engine> engine;

  Battle() {
    app::RegisterEverything();
    app::ResetGameState();
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{.clock = &clock});
    app::LoadContent(*engine, engine::ContentFolder::Find());
    app::InstallModules(*engine);
    if (auto* render = engine->GetModule<engine::RenderModule>())
      render->SetBackend(std::make_unique<engine::NullBackend>(1280, 720));
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    TankGame::Running = true;
    engine->scenes().LoadSceneAsync("Game");
    for (int i = 0; i < 5 && !TankGame::instance; ++i) Frame();
    TankGame::AddPlayerController(engine::GameObject::Create("Throttle")->AddComponent<DriveRight>());
    for (int i = 0; i < 120 && !(TankGame::instance && TankGame::instance->playerTankContainer); ++i) Frame();
    for (int i = 0; i < 60; ++i) Frame();
  }
  ~Battle() {
    engine->NotifyQuit();
    TankGame::Running = false;
  }
  void Frame() {
    clock.Advance(1.0 / 60.0);
    engine->RunFrame();
  }
};

void BM_BattleFrame(benchmark::State& state) {
  Battle battle;
  if (!TankGame::instance || !TankGame::instance->playerTankContainer) {
    state.SkipWithError("the battle did not start");
    return;
  }
  for (auto _ : state) battle.Frame();
  state.counters["playerX"] = TankGame::instance->playerTankContainer->transform().position().x;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

void BM_GroundRebuild(benchmark::State& state) {
  Battle battle;
  TankGame* game = TankGame::instance.Get();
  if (!game || !game->theme) {
    state.SkipWithError("the battle did not start");
    return;
  }
  float x = 0;
  for (auto _ : state) {
    x += 2.5f;  // a new stretch each time: exact heights, no cache hits
    game->UpdateGroundMesh(x);
  }
  state.counters["columns"] = static_cast<double>(game->groundGenerationSettings.groundPrecision);
}
BENCHMARK(BM_GroundRebuild)->Unit(benchmark::kMicrosecond);

// Keeps a fight going on the battle: 8 enemy tanks ahead of the player, a number of
// enemy shells in the air at all times (each fired from a pool, falling onto the ground
// or a tank and exploding with its blast and ring), and every so many frames the oldest
// enemy destroyed into a wreck with its debris and a new one in its place.
struct Fight {
  static constexpr int kEnemies = 8;
  TankGame& game;
  size_t shells;
  int killEvery;
  int pool = 0;
  int frames = 0;

  Fight(TankGame& g, size_t liveShells, int framesPerKill) : game(g), shells(liveShells), killEvery(framesPerKill) {
    const Variables& vars = TankGame::variables();
    pool = static_cast<int>(vars.tanks.size());  // the first enemy type's shells
    // The player outlives the fight: the shells hit the ground and the enemies' wrecks.
    TankProgression::Stats stats = game.playerTankContainer->Stats();
    stats.health = 1e9f;
    game.playerTankContainer->SetStats(stats);
    for (int i = 0; i < kEnemies; ++i) AddEnemy();
  }
  float PlayerX() const { return game.playerTankContainer->transform().position().x; }
  void AddEnemy() {
    const Variables& vars = TankGame::variables();
    const Tank& tank = vars.tanks.at(1);
    float x = PlayerX() + 12 + static_cast<float>(game.enemies.size()) * 3;
    engine::GameObject* g =
        engine::Templates::Instantiate(tank.prefab, &game.transform(), {x, game.GetGroundHeight(x, true) + 1.5f, 0}, 0);
    auto* v = g ? g->GetComponent<TankContainer>() : nullptr;
    if (!v) return;
    TankGame::SetLayerRecursive(&g->transform(), engine::Layers::NameToLayer("PlayerTankRight"));
    TankProgression::Stats stats = tank.GetProgression(0, 14);
    stats.health = 1e6f;
    v->SetStats(stats);
    auto enemy = std::make_shared<Enemy>();
    enemy->settings = vars.enemies.front();
    enemy->vehicleContainer = v;
    v->Enemy = enemy;
    v->BulletTypeIndex = pool;
    game.enemies.push_back(enemy);
    ++game.enemyCountByType[0];
  }
  void Fire() {
    auto set = game.GetBullet(pool);
    if (!set || game.enemies.empty()) return;
    Vehicle* owner = game.enemies[static_cast<size_t>(frames) % game.enemies.size()]->vehicleContainer.Get();
    engine::GameObject* shell = set->bullet.Get();
    if (!owner || !shell) return;
    engine::RandomStream& r = engine::Random::Presentation();
    engine::Vec3 at = owner->transform().position() + engine::Vec3{r.Range(-6.0f, 6.0f), r.Range(3.0f, 8.0f), 0};
    shell->transform().SetPosition(at);
    shell->SetLayer(engine::Layers::NameToLayer("EnemyBullet"));
    for (int i = 0; i < shell->transform().childCount(); ++i) shell->transform().GetChild(i)->gameObject().SetActive(true);
    shell->SetActive(true);
    Bullet record;
    record.bulletObject = set;
    record.transform = &shell->transform();
    record.owner = &owner->transform();
    record.definition = *game.bulletDefs[static_cast<size_t>(pool)];
    record.damage = 10;
    record.startX = at.x;
    record.cacheIndex = pool;
    record.hitMask = static_cast<int>(engine::Layers::GetMask({"PlayerTank"}));
    auto live = game.AddBullet(record);
    shell->GetComponent<BulletContainer>()->Bullet = live;
    if (auto* body = shell->GetComponent<engine::Rigidbody2D>()) {
      body->SetSimulated(true);
      body->SetGravityScale(record.definition.bulletGravityScale);
      body->SetVelocity({r.Range(-4.0f, 4.0f), r.Range(-2.0f, 2.0f)});
    }
  }
  void Step() {
    ++frames;
    while (game.bullets.size() < shells) Fire();
    if (frames % killEvery == 0 && !game.enemies.empty()) {
      Vehicle* oldest = game.enemies.front()->vehicleContainer.Get();
      game.enemies.erase(game.enemies.begin());
      if (oldest) game.DestroyVehicle(oldest, 1, true);
      AddEnemy();
    }
  }
};

void BM_CombatFrame(benchmark::State& state) {
  Battle battle;
  TankGame* game = TankGame::instance.Get();
  if (!game || !game->playerTankContainer) {
    state.SkipWithError("the battle did not start");
    return;
  }
  Fight fight(*game, 60, 60);  // 60 shells, a kill a second
  for (int i = 0; i < 120; ++i) {  // the fight in full swing: wrecks, debris, rings
    fight.Step();
    battle.Frame();
  }
  for (auto _ : state) {
    fight.Step();
    battle.Frame();
  }
  state.counters["enemies"] = static_cast<double>(game->enemies.size());
  state.counters["shells"] = static_cast<double>(game->bullets.size());
  state.counters["debris"] = game->currentScrapCount;
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMicrosecond);

void BM_BattleRun120s(benchmark::State& state) {
  for (auto _ : state) {
    Battle battle;
    TankGame* game = TankGame::instance.Get();
    if (!game || !game->playerTankContainer) {
      state.SkipWithError("the battle did not start");
      return;
    }
    Fight fight(*game, 12, 180);  // a dozen shells in the air, a kill every 3 s
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 120 * 60; ++i) {
      fight.Step();
      battle.Frame();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fasterThanRealTime"] = seconds > 0 ? 120.0 / seconds : 0;
  }
}
BENCHMARK(BM_BattleRun120s)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
