// The boss spawn: which boss comes (the boss-rush order, or the level's boss list with
// the first-time player's fixed first boss), where it stands (40 units ahead of the
// player, on a low point of the terrain when one is near), its stats under the stage's
// difficulty, its behaviour routine and the raise of the boss-intro event.
#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "battle/waves/enemy.h"
#include "battle/waves/enemy_setup.h"
#include "core/audio/music_manager.h"
#include "core/player/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/scene/templates.h"
#include "services/analytics/tank_analytics.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kBossAhead = 40;
constexpr float kLowPointReach = 10;
constexpr float kFlyingBossLift = 3;
constexpr float kGroundBossLift = 1;

}  // namespace

float TankGame::BossPlacementX(float px) const {
  const float tx = px + kBossAhead;
  const engine::Vec2* best = nullptr;
  for (const engine::Vec2& p : aiSamplePointMinima)
    if (std::fabs(p.x - tx) <= kLowPointReach && (!best || p.y < best->y)) best = &p;
  return best && std::fabs(best->x - tx) < kLowPointReach ? best->x : tx;
}

void TankGame::SpawnBoss() {
  const Variables& vars = variables();
  Vehicle* player = PlayerVehicle();
  if (!boss || !player) return;
  const float x = BossPlacementX(player->transform().localPosition().x);

  int type = 0;
  if (PlayerDataManager::SelectedGameMode == GameMode::BossRush) {
    if (vars.bossSpawnOrder.empty()) {
      engine::Log::Error("TankGame: the boss rush has no boss order");
      return;
    }
    if (bossRushCounter >= static_cast<int>(vars.bossSpawnOrder.size())) bossRushCounter = 0;
    if (!bossRushStarted) {
      // The touch controls were registered with the player at its spawn; registering
      // again binds them once (the vehicle drops an earlier binding of the same source).
      OnTouchControlsWanted.Invoke();
      bossRushStarted = true;
      PlayerDataManager::SetNextBossRushFree(false);
      MusicManager::SetToBossMusic();
    }
    stageDifficultyMultiplier += vars.bossRushDifficultyIncrease;
    type = vars.bossSpawnOrder[static_cast<size_t>(bossRushCounter)];
    if (type < 0 || type >= static_cast<int>(vars.enemies.size())) {
      engine::Log::Error(engine::Str("TankGame: boss-rush entry ", bossRushCounter, " is no enemy type"));
      return;
    }
    boss->settings = vars.enemies[static_cast<size_t>(type)];
    ++bossRushCounter;
  } else {
    const Variables::EnemyTank* settings = vars.GetRandomBoss(lastBoss, type);
    if (PlayerDataManager::IsFirstTimeUser && vars.firstLevelBossIndex >= 0 &&
        vars.firstLevelBossIndex < static_cast<int>(vars.enemies.size())) {
      type = vars.firstLevelBossIndex;
      settings = &vars.enemies[static_cast<size_t>(type)];
      TankAnalytics::FirstLevelBossStarted();
    }
    if (!settings) {
      engine::Log::Error("TankGame: the level has no boss");
      return;
    }
    boss->settings = *settings;
    MusicManager::SetToBossMusic();
  }

  boss->typeIndex = type;
  lastBoss = type;
  if (type < static_cast<int>(enemyCountByType.size())) ++enemyCountByType[static_cast<size_t>(type)];

  engine::GameObject* g = engine::Templates::Instantiate(boss->settings.prefab, &transform());
  Vehicle* v = g ? g->GetComponent<Vehicle>() : nullptr;
  if (!v) {
    engine::Log::Error("TankGame: the boss template '" + boss->settings.prefab + "' has no Vehicle on its root");
    if (g) engine::Destroy(g);
    return;
  }
  boss->vehicleContainer = v;
  enemy_setup::Prepare(*v, boss, vars);
  const float meshY = theme && theme->groundMesh ? theme->groundMesh->transform().localPosition().y : 0;
  const float lift = v->locomotion == Locomotion::Flying ? kFlyingBossLift : kGroundBossLift;
  g->transform().SetLocalPosition({x, GetGroundHeight(x, false) + meshY + lift, 0});
  v->SetStats(enemy_setup::ScaledStats(boss->settings.stats, stageDifficultyMultiplier));
  v->LogicRoutine = v->StartRoutine(EnemyLogic(boss, 0));
  engine::Routine intro = OnBossIntro.Invoke(this, boss.get());
  if (intro.valid()) StartRoutine(std::move(intro));
}
