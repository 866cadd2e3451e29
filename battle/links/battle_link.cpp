// The battle's answer to the vehicles' battle link (vehicles/battle_link.h, the interface
// vehicles/ owns): each call goes to the battle controller (TankGame::instance) when a
// battle scene is loaded, and takes its no-battle path otherwise.
#include "vehicles/battle_link.h"

#include <limits>

#include "battle/controller/tank_game.h"
#include "battle/waves/enemy.h"
#include "core/player/player_data_manager.h"
#include "engine/audio/audio_source.h"
#include "vehicles/tank_container.h"
#include "vehicles/vehicle.h"

namespace battle_link {

bool InBattle() { return TankGame::instance.IsAlive(); }

// Static in the controller, so this also works with no battle loaded.
const Variables& variables() { return TankGame::variables(); }

// The set comes from the pool chosen by the vehicle's BulletTypeIndex and is out of that pool
// until DestroyBullet's routine returns it.
std::optional<BulletObject> GetBullet(Vehicle& vehicle) {
  TankGame* game = TankGame::instance.Get();
  return game ? game->GetBullet(&vehicle) : std::nullopt;
}

// Builds a fresh inactive set without touching a pool, so it needs no battle; the result is empty
// when the type isn't pooled or the template is missing.
std::optional<BulletObject> NewBullet(const BulletDefinition& definition, engine::Transform* parent) {
  return TankGame::NewBullet(definition, parent);
}

// With no battle the caller still gets a usable record, but no live list holds it, so
// TankGame::UpdateBullets never visits it.
std::shared_ptr<Bullet> AddBullet(const Bullet& bullet) {
  TankGame* game = TankGame::instance.Get();
  return game ? game->AddBullet(bullet) : std::make_shared<Bullet>(bullet);
}

// With no battle the action is dropped, not run at once.
void Delay(float t, std::function<void()> action) {
  if (TankGame* game = TankGame::instance.Get()) game->Delay(t, std::move(action));
}

void AddCameraShake(engine::Vec2 shake) {
  // Shakes add up: 0.2 followed by 0.1 on an axis raises it by 0.3.
  if (TankGame* game = TankGame::instance.Get()) game->cameraShake += shake;
}

void AddScrap(int count) {
  if (TankGame* game = TankGame::instance.Get()) game->AddScrap(count);
}

// The time delays only the return to the pool; the projectile's sprite and physics stop at once.
void DestroyBullet(const std::shared_ptr<Bullet>& bullet, float time) {
  if (TankGame* game = TankGame::instance.Get()) game->DestroyBullet(bullet, time);
}

void CollectCoin(engine::Transform& from) {
  if (TankGame* game = TankGame::instance.Get()) game->CollectCoin(from);
}

void GivePlayerHealth(TankContainer* tank, float percentage) {
  // The controller's function is static, so the instance test is what makes this do nothing
  // outside a battle.
  if (tank && TankGame::instance) TankGame::GivePlayerHealth(tank, percentage);
}

engine::Transform* BattleTransform() {
  TankGame* game = TankGame::instance.Get();
  return game ? &game->transform() : nullptr;
}

float GroundHeight(float x, bool approximate) {
  TankGame* game = TankGame::instance.Get();
  return game ? game->GetGroundHeight(x, approximate) : 0.0f;
}

Vehicle* PlayerVehicle() {
  TankGame* game = TankGame::instance.Get();
  return game ? game->PlayerVehicle() : nullptr;
}

bool IsBoss(const Vehicle& vehicle) {
  TankGame* game = TankGame::instance.Get();
  // The test on boss matters: without it, a vehicle with no Enemy would equal an empty boss and
  // count as one.
  return game && game->boss && vehicle.Enemy == game->boss;
}

float BackBlockerX() {
  TankGame* game = TankGame::instance.Get();
  engine::Transform* t = game ? game->backBlockerContainer.Get() : nullptr;
  // Minus infinity means no limit, as every finite x lies ahead of it.
  return t ? t->position().x : -std::numeric_limits<float>::infinity();
}

float FrontBlockerX() {
  TankGame* game = TankGame::instance.Get();
  engine::Transform* t = game ? game->frontBlockerContainer.Get() : nullptr;
  // Outside PvP the front stays open even when the blocker exists, so the answer is plus infinity.
  if (!t || !PlayerDataManager::IsSelectedGameModePvP()) return std::numeric_limits<float>::infinity();
  return t->position().x;
}

float EnemySpeedWhileAttacking(const Vehicle& vehicle) {
  return vehicle.Enemy ? vehicle.Enemy->settings.speedWhileAttacking : 0.0f;
}

bool IsPlayerTank(const Vehicle& vehicle) {
  TankGame* game = TankGame::instance.Get();
  return game && game->playerTankContainer.Get() == &vehicle;
}

bool IsArenaAlly(const Vehicle& vehicle) {
  TankGame* game = TankGame::instance.Get();
  // The ally list counts only in Arena2v2; in other modes the answer is false whatever it holds.
  if (!game || PlayerDataManager::SelectedGameMode != GameMode::Arena2v2) return false;
  for (const auto& ally : game->arenaAllies)
    if (ally.Get() == &vehicle) return true;
  return false;
}

// Same as the two-argument form with approximate set to true.
float GroundHeight(float x) {
  TankGame* game = TankGame::instance.Get();
  return game ? game->GetGroundHeight(x, true) : 0.0f;
}

void SetTankOnFire(Vehicle* vehicle, bool onFire) {
  if (TankGame* game = TankGame::instance.Get(); game && vehicle) game->SetTankOnFire(vehicle, onFire);
}

std::string BoosterTemplate(BoosterGameplayType type) {
  TankGame* game = TankGame::instance.Get();
  if (!game) return "";
  // An empty name means either no battle or a type without a template here, so callers can't tell
  // the two apart.
  switch (type) {
    case BoosterGameplayType::Airstrike: return game->airstrikeMissilePrefab;
    case BoosterGameplayType::RepairKit: return game->bossHealthPack;
    case BoosterGameplayType::Shockwave: return game->shockWavePrefab;
    case BoosterGameplayType::Mine: return game->minePrefab;
    case BoosterGameplayType::ForceField: return game->forceFieldPrefab;
    default: return "";
  }
}

engine::AudioSource* CameraAudioSource() {
  TankGame* game = TankGame::instance.Get();
  // The emptiness test must precede front(), which is undefined on an empty list; only the first
  // camera is tried, even if it has no audio source.
  if (!game || game->ingameCameras.empty()) return nullptr;
  engine::Camera* camera = game->ingameCameras.front().Get();
  return camera ? camera->gameObject().GetComponent<engine::AudioSource>() : nullptr;
}

}  // namespace battle_link
