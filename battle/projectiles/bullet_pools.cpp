// The projectile pools of a battle: one pool per catalogue tank and per PvE enemy type,
// each filled with 20 ready object sets (the projectile and its three effects) when the
// battle starts and grown by 10 whenever it runs empty. A fired projectile's record
// joins the live list here; DestroyBullet hides a spent projectile at once and returns
// its set to its pool after the given time.
#include "battle/controller/tank_game.h"
#include "vehicles/projectiles/bullet_container.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/templates.h"
#include "vehicles/vehicle.h"

namespace {

constexpr int kPoolSize = 20;
constexpr int kPoolGrowth = 10;

engine::Handle<engine::GameObject> MakeInactive(const std::string& name, engine::Transform* parent) {
  engine::GameObject* g = engine::Templates::Instantiate(name, parent);
  if (g) g->SetActive(false);
  return g;
}

const std::string& OrDefault(const std::string& own, const std::string& fallback) { return own.empty() ? fallback : own; }

}  // namespace

std::optional<BulletObject> TankGame::NewBullet(const BulletDefinition& def, engine::Transform* parent) {
  // A projectile whose template is missing is reported once per battle by
  // BuildBulletPools; here it is simply not made.
  if (!BulletDefinition::IsPooled(def.type) || def.prefab.empty() || !engine::Templates::Exists(def.prefab))
    return std::nullopt;
  const Variables& vars = variables();
  BulletObject set;
  set.bullet = MakeInactive(def.prefab, parent);
  if (!set.bullet) return std::nullopt;
  set.shootParticles = MakeInactive(OrDefault(def.particleEffectShoot, vars.particleEffectShoot), parent);
  set.groundHitExplosion = MakeInactive(OrDefault(def.particleEffectBulletHitGround, vars.particleEffectBulletHitGround), parent);
  set.tankHitExplosion = MakeInactive(OrDefault(def.particleEffectBulletHitTank, vars.particleEffectBulletHitTank), parent);
  return set;
}

void TankGame::BuildBulletPools() {
  const Variables& vars = variables();
  bulletDefs.clear();
  for (const Tank& tank : vars.tanks)
    bulletDefs.push_back(tank.bullet.prefab.empty() ? std::nullopt : std::optional<BulletDefinition>(tank.bullet));
  for (const Variables::EnemyTank& enemy : vars.enemies)
    bulletDefs.push_back(enemy.bullet.prefab.empty() ? std::nullopt : std::optional<BulletDefinition>(enemy.bullet));
  bulletCache.assign(bulletDefs.size(), {});
  engine::Transform* parent = bulletCacheParent ? &bulletCacheParent->transform() : &transform();
  for (size_t i = 0; i < bulletDefs.size(); ++i) {
    const auto& def = bulletDefs[i];
    auto& pool = bulletCache[i];
    pool.reserve(kPoolSize);
    if (!def || !BulletDefinition::IsPooled(def->type)) {
      pool.assign(kPoolSize, BulletObject{});
      continue;
    }
    if (!engine::Templates::Exists(def->prefab)) {
      engine::Log::Warning("TankGame: there is no projectile template '" + def->prefab + "'; its weapon fires nothing");
      continue;
    }
    for (int k = 0; k < kPoolSize; ++k)
      if (auto set = NewBullet(*def, parent)) pool.push_back(*set);
  }
}

std::optional<BulletObject> TankGame::GetBullet(int index) {
  if (index < 0 || index >= static_cast<int>(bulletCache.size())) return std::nullopt;
  auto& pool = bulletCache[static_cast<size_t>(index)];
  const auto& def = bulletDefs[static_cast<size_t>(index)];
  if (!def) return std::nullopt;
  engine::Transform* parent = bulletCacheParent ? &bulletCacheParent->transform() : &transform();
  if (pool.empty())
    for (int k = 0; k < kPoolGrowth; ++k)
      if (auto set = NewBullet(*def, parent)) pool.push_back(*set);
  if (pool.empty()) return std::nullopt;
  BulletObject first = pool.front();
  pool.erase(pool.begin());
  if (first.bullet) return first;
  return NewBullet(*def, parent);
}

std::optional<BulletObject> TankGame::GetBullet(Vehicle* vehicle) {
  return vehicle ? GetBullet(vehicle->BulletTypeIndex) : std::nullopt;
}

std::shared_ptr<Bullet> TankGame::AddBullet(const Bullet& bullet) {
  auto record = std::make_shared<Bullet>(bullet);
  bullets.push_back(record);
  return record;
}

void TankGame::DestroyBullet(const std::shared_ptr<Bullet>& bullet, float time) {
  // Ending is idempotent: a second end (a second contact, the kill zone, a force field)
  // neither hides it again nor hands its set back twice.
  if (!bullet || bullet->ended) return;
  bullet->ended = true;
  if (engine::Transform* t = bullet->transform.Get()) {
    if (auto* sprite = t->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true))
      sprite->gameObject().SetActive(false);
    if (auto* body = t->gameObject().GetComponent<engine::Rigidbody2D>()) body->SetSimulated(false);
  }
  StartRoutine(DestroyBulletRoutine(bullet, time));
}

engine::Routine TankGame::DestroyBulletRoutine(std::shared_ptr<Bullet> bullet, float time) {
  double due = engine::Time::time() + time;
  co_await engine::NextFrame{};
  while (engine::Time::time() < due) co_await engine::NextFrame{};
  engine::Transform* t = bullet->transform.Get();
  if (t) t->gameObject().SetActive(false);
  std::erase(bullets, bullet);
  if (bullet->cacheIndex == -1) {
    if (t) engine::Destroy(&t->gameObject());
  } else if (bullet->cacheIndex >= 0 && bullet->cacheIndex < static_cast<int>(bulletCache.size()) && bullet->bulletObject) {
    bulletCache[static_cast<size_t>(bullet->cacheIndex)].push_back(*bullet->bulletObject);
  }
}
