// The upkeep of the live projectiles, first thing of every physics step: spent records
// are dropped, the player's shots end 60 units away from the player, sprites turn with
// the flight, guided missiles find a new target, and a projectile that touches
// something is classified (vehicle, ground, another projectile) and handed to its
// explosion, at once or after its delay.
#include <cmath>
#include <limits>

#include "battle/controller/tank_game.h"
#include "battle/waves/enemy.h"
#include "engine/core/layers.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "vehicles/guided_missile_behaviour.h"
#include "vehicles/tank_container.h"

namespace {

constexpr float kPlayerShotRangeSquared = 3600;  // 60 units
constexpr float kRadToDeg = 57.29578f;

// Whether one of the vehicle's existing, enabled colliders touches c.
bool Touches(const Vehicle& v, const engine::Collider2D& c) {
  for (const auto& handle : v.collider2Ds) {
    const engine::Collider2D* own = handle.Get();
    if (own && own->isActiveAndEnabled() && own->IsTouching(c)) return true;
  }
  return false;
}

engine::SpriteRenderer* FirstActiveSprite(engine::GameObject& g) {
  for (auto* s : g.GetComponentsInChildren<engine::SpriteRenderer>(false))
    if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

// The living vehicle nearest to p among the candidates (the first of equally near ones).
template <typename List, typename VehicleOf>
Vehicle* Nearest(const List& list, VehicleOf vehicleOf, engine::Vec2 p) {
  Vehicle* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& item : list) {
    Vehicle* v = vehicleOf(item);
    if (!v || v->CurrentHealth <= 0) continue;
    engine::Vec3 at = v->transform().position();
    float d = (engine::Vec2{at.x, at.y} - p).SqrMagnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = v;
    }
  }
  return best;
}

}  // namespace

Vehicle* TankGame::NewSeekTarget(const Bullet& b, engine::Vec2 at) const {
  if (PlayerDataManager::IsSelectedGameModePvP()) {
    Vehicle* player = PlayerVehicle();
    bool playerSide = player && (b.hitMask & player->hitMask) == player->hitMask;
    const auto& candidates = playerSide ? arenaEnemies : arenaAllies;
    return Nearest(candidates, [](const engine::Handle<TankContainer>& t) -> Vehicle* { return t.Get(); }, at);
  }
  if (enemies.empty()) return boss ? boss->vehicleContainer.Get() : nullptr;
  return Nearest(enemies, [](const std::shared_ptr<Enemy>& e) { return e ? e->vehicleContainer.Get() : nullptr; }, at);
}

TankGame::HitAnalysis TankGame::AnalyseHit(const Bullet& b, const engine::Collider2D& c) const {
  HitAnalysis hit;
  bool touchedAny = false;
  engine::Transform* owner = b.owner.Get();
  for (const auto& enemy : enemies) {
    Vehicle* v = enemy ? enemy->vehicleContainer.Get() : nullptr;
    if (!v || &v->transform() == owner || !Touches(*v, c)) continue;
    touchedAny = true;
    if (v->CurrentHealth > 0) hit.target = v;
  }
  if (!hit.target)
    if (Vehicle* player = PlayerVehicle(); player && Touches(*player, c)) {
      touchedAny = true;
      if (player->CurrentHealth > 0) hit.target = player;
    }
  bool otherProjectile = false;
  for (const auto& other : bullets) {
    if (!other || other.get() == &b) continue;
    engine::Transform* t = other->transform.Get();
    if (!t) continue;
    const auto* collider = t->gameObject().GetComponentInChildren<engine::Collider2D>(true);
    if (collider && collider->IsTouching(c)) {
      otherProjectile = true;
      break;
    }
  }
  hit.hitGround = !touchedAny && !otherProjectile;
  hit.spawnParticles = hit.target != nullptr;
  hit.drawBlastWaveParticles = hit.target == nullptr;
  hit.fullHit = hit.target != nullptr;
  return hit;
}

void TankGame::UpdateBullets() {
  static const uint32_t forceFields = engine::Layers::GetMask({"ForceField", "ForceFieldRight"});
  Vehicle* player = PlayerVehicle();
  bulletsToRemove_.clear();
  // The walk sees the list as it was when the step began; records fired or ended while
  // it runs are handled by the next step.
  const size_t count = bullets.size();
  for (size_t i = 0; i < count && i < bullets.size(); ++i) {
    std::shared_ptr<Bullet> b = bullets[i];
    if (!b || b->ended) continue;  // waiting for its end to take it out of the list
    engine::Transform* t = b->transform.Get();
    if (!t) {
      bulletsToRemove_.push_back(b);
      continue;
    }
    engine::Vec3 at = t->position();
    if (player && b->owner.Get() == &player->transform()) {
      engine::Vec3 d = player->transform().position() - at;
      if (d.x * d.x + d.y * d.y > kPlayerShotRangeSquared) {
        b->cacheIndex = -1;
        DestroyBullet(b, 0);
        continue;
      }
    }
    engine::GameObject& object = t->gameObject();
    auto* body = object.GetComponent<engine::Rigidbody2D>();
    if (!b->definition.preventSpriteRotation && body) {
      engine::Vec2 v = body->velocity();
      if (v.SqrMagnitude() > 0)
        if (auto* sprite = FirstActiveSprite(object))
          sprite->transform().SetRotation(std::atan2(v.y, v.x) * kRadToDeg - 90);
    }
    if (GuidedMissileBehaviour* guide = b->guidedMissile.Get()) {
      Vehicle* seek = guide->seekTarget.Get();
      if (!seek || seek->CurrentHealth <= 0) guide->seekTarget = NewSeekTarget(*b, {at.x, at.y});
    }
    auto* collider = object.GetComponentInChildren<engine::Collider2D>(true);
    if (!collider) continue;
    engine::ContactFilter2D filter;
    filter.layerMask = engine::Physics2D::GetLayerCollisionMask(object.layer()) & ~forceFields;
    filter.useTriggers = true;
    if (!collider->IsTouching(filter)) continue;

    HitAnalysis hit = AnalyseHit(*b, *collider);
    if (BulletDefinition::ExplodesOnContact(b->definition.type))
      BulletExplosion(hit.hitGround, hit.spawnParticles, hit.drawBlastWaveParticles, hit.fullHit, b, hit.target);
    else
      StartRoutine(BulletExplosionRoutine(hit.hitGround, hit.spawnParticles, hit.drawBlastWaveParticles, false, b, {}));
    bulletsToRemove_.push_back(b);
  }
  for (const auto& b : bulletsToRemove_) std::erase(bullets, b);
}
