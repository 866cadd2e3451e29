// The run-time records of a projectile: the pooled object set it flies in (BulletObject)
// and the live projectile (Bullet). Plain data: the firing vehicle fills a Bullet, the
// projectile upkeep and the explosion read it. Every scene object is held by a weak
// handle, so a record outliving its objects reads them as empty.
#pragma once

#include <optional>

#include "core/catalogue/bullet_definition.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

class GuidedMissileBehaviour;  // the guidance component of guided projectiles

// One pooled unit: the projectile and its three effect objects.
struct BulletObject {
  engine::Handle<engine::GameObject> bullet;
  engine::Handle<engine::GameObject> shootParticles;
  engine::Handle<engine::GameObject> tankHitExplosion;
  engine::Handle<engine::GameObject> groundHitExplosion;
  engine::Handle<engine::GameObject> damageRange;  // kept for the pool's shape; never filled
};

struct Bullet {
  // The pooled set the projectile came from; none for projectiles made outside the pools
  // (booster missiles).
  std::optional<BulletObject> bulletObject;
  engine::Handle<engine::Transform> transform;  // the projectile object
  engine::Handle<engine::Transform> owner;      // the firing vehicle
  float damage = 0;                             // the firer's damage when it fired
  float startX = 0;                             // muzzle x when fired; damage fall-off starts here
  BulletDefinition definition;
  int cacheIndex = -1;  // pool the object set returns to; -1 = destroy the object instead
  int hitMask = 0;      // layers the projectile may damage
  // For the delayed kinds: whether the delayed explosion is still due.
  bool explodeDelayed = false;
  float timeToLive = 0;  // unused by the game
  // Set by the first DestroyBullet: a projectile ends once, and its set goes back to its
  // pool once, however many contacts or kill zones meet it.
  bool ended = false;
  engine::Handle<GuidedMissileBehaviour> guidedMissile;
};
