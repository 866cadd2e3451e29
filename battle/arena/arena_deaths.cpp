// The battle controller's arena operations the AI and the player's death trigger call:
// a tank's death, the collision toggle of opponents, and the AI's frame step.
#include <mutex>

#include "battle/arena/arena_match.h"
#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "vehicles/tank_container.h"
#include "vehicles/vehicle.h"

void TankGame::ArenaPlayerDied(const std::shared_ptr<AIController::TankData>& tank) {
  // Scoped: released on every path; recursive, so a death that leads to another on the
  // same thread does not wait for itself.
  std::lock_guard<std::recursive_mutex> lock(deathLock);
  if (!tank || !tank->IsActive) return;  // a record dies once
  if (tank->team == AI::Team::Right) --arenaEnemiesAliveCount;
  else --arenaAlliesAliveCount;
  if (PlayerDataManager::SelectedGameMode == GameMode::Arena2v2) ArenaMatch::OnTankDown.Invoke(tank->id);
  tank->Disable();
  if (aiController) aiController->ChargeAll();
  Vehicle* v = tank->vehicle.Get();
  if (!v) return;
  v->gameObject().SetLayerRecursively(engine::Layers::NameToLayer("Scrap"));
  DestroyVehicle(v, variables().EvaluateDeathForceFactor(v->CurrentHealth), false);
}

void TankGame::SetArenaPlayerCollision(Vehicle* tank, bool value) {
  if (!tank) return;
  tank->gameObject().SetLayerRecursively(engine::Layers::NameToLayer(value ? "PlayerTankRight" : "EnemyTankPassable"));
  if (tank->Booster.type == BoosterGameplayType::CircleSaw && tank->circleSawContainer) {
    tank->circleSawContainer->gameObject().SetLayerRecursively(engine::Layers::NameToLayer("Default"));
    tank->circleSawContainer->gameObject().SetLayer(engine::Layers::NameToLayer("ShockwaveRight"));
  }
}

void TankGame::UpdateArena() {
  if (!arenaIntroDone || !Running || !playerTankContainer || !aiController) return;
  aiController->Update(engine::Time::deltaTime());
}
