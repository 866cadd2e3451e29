// The PvE wave update and the group spawn: dead enemies become wrecks and count as
// kills, the next spawn point moves ahead whenever the player comes near it and gets
// either a row of coins or a group of enemies (one per frame), and once the stage's kill
// target is met and the field is clear the boss record is made and the boss spawned
// half a second later.
#include <algorithm>

#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "battle/waves/enemy.h"
#include "battle/waves/enemy_setup.h"
#include "core/player/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/templates.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kBossSpawnDelay = 0.5f;
constexpr float kCoinLift = 0.5f;
constexpr float kEnemyLift = 2;

float GroundMeshY(const Theme* theme) {
  return theme && theme->groundMesh ? theme->groundMesh->transform().localPosition().y : 0;
}

void LowerTypeCount(std::vector<int>& counts, int type) {
  if (type >= 0 && type < static_cast<int>(counts.size())) --counts[static_cast<size_t>(type)];
}

}  // namespace

void TankGame::UpdateEnemies() {
  const Variables& vars = variables();
  // 1. Dead enemies become wrecks; the kill is paid by the destruction.
  for (int i = static_cast<int>(enemies.size()) - 1; i >= 0; --i) {
    std::shared_ptr<Enemy> enemy = enemies[static_cast<size_t>(i)];
    Vehicle* v = enemy ? enemy->vehicleContainer.Get() : nullptr;
    if (!v || v->CurrentHealth > 0) continue;
    DestroyVehicle(v, vars.EvaluateDeathForceFactor(v->CurrentHealth), true);
    if (v->LogicRoutine) v->StopRoutine(v->LogicRoutine);
    v->LogicRoutine = {};
    ++enemiesKilled;
    LowerTypeCount(enemyCountByType, enemy->typeIndex);
    enemies.erase(enemies.begin() + i);
  }
  // 2. Nothing more without a running battle and a player.
  Vehicle* player = PlayerVehicle();
  if (!Running || !player) return;
  const GameMode mode = PlayerDataManager::SelectedGameMode;
  // 3. Regular spawning.
  if (enemiesKilled < nextBossKillCount || boss) {
    if (mode == GameMode::BossRush) return;
    int room = vars.enemiesAliveMaxCount - static_cast<int>(enemies.size());
    if (room < 1) return;
    if (!(player->transform().localPosition().x > nextSpawnPosition - vars.spawnRadius())) return;
    nextSpawnPosition = vars.GetRandomEnemySpawnOffset(nextSpawnPosition);
    const float pos = nextSpawnPosition;
    const int size =
        vars.GetRandomGroupSize(pos, nextBossKillCount - enemiesKilled - static_cast<int>(enemies.size()));
    if (!JustSpawnedCoins && engine::Random::Gameplay().Value() < vars.coinsInsteadOfEnemiesChance) {
      JustSpawnedCoins = true;
      const float meshY = GroundMeshY(theme.Get());
      for (int i = 0; i < vars.coinGroupSize; ++i) {
        float x = pos + vars.coinExtraSpacing * static_cast<float>(i);
        engine::GameObject* coin = engine::Templates::Instantiate(coinPrefab, coinParent ? &coinParent->transform() : &transform());
        if (coin) coin->transform().SetLocalPosition({x, GetGroundHeight(x, true) + meshY + kCoinLift, 0});
      }
      return;
    }
    StartRoutine(SpawnEnemies(std::min(size, room), pos));
    return;
  }
  // 4. The boss, once the field is clear.
  if (boss || !enemies.empty()) return;
  boss = std::make_shared<Enemy>();
  OnBossComing.Invoke();
  player->SetSpeed(0, 0);
  player->Shoot(false);
  Delay(kBossSpawnDelay, [self = engine::Handle<TankGame>(this)] {
    if (TankGame* game = self.Get()) game->SpawnBoss();
  });
}

engine::Routine TankGame::SpawnEnemies(int enemyCount, float pos) {
  const Variables& vars = variables();
  for (int i = 0; i < enemyCount; ++i) {
    enemyCounter %= 8;
    JustSpawnedCoins = false;
    auto e = std::make_shared<Enemy>();
    int type = 0;
    const Variables::EnemyTank* settings = vars.GetRandomEnemy(enemiesSpawned, enemyCountByType, type);
    if (!settings) co_return;
    e->settings = *settings;
    e->typeIndex = type;
    if (type >= 0 && type < static_cast<int>(enemyCountByType.size())) ++enemyCountByType[static_cast<size_t>(type)];
    engine::GameObject* g = engine::Templates::Instantiate(settings->prefab, &transform());
    Vehicle* v = g ? g->GetComponent<Vehicle>() : nullptr;
    if (!v) {
      engine::Log::Error("TankGame: the enemy template '" + settings->prefab + "' has no Vehicle on its root");
      LowerTypeCount(enemyCountByType, type);
      if (g) engine::Destroy(g);
      co_return;
    }
    e->vehicleContainer = v;
    enemy_setup::Prepare(*v, e, vars);
    const float x = pos + vars.extraTankSpacing() * static_cast<float>(i);
    g->transform().SetLocalPosition({x, GetGroundHeight(x, true) + GroundMeshY(theme.Get()) + kEnemyLift, 0});
    v->SetStats(enemy_setup::ScaledStats(settings->stats, stageDifficultyMultiplier));
    v->LogicRoutine = v->StartRoutine(EnemyLogic(e, enemyCounter));
    enemies.push_back(e);
    ++enemiesSpawned;
    if (PlayerDataManager::SelectedGameMode == GameMode::Classic)
      stageDifficultyMultiplier = vars.classicPerKillDifficultyAddition * static_cast<float>(enemiesSpawned) + 1;
    engine::Handle<TankGame> self(this);
    co_await engine::NextFrame{};
    if (!self) co_return;
    ++enemyCounter;
  }
}
