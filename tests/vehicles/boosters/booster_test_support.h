// Fixtures of the booster tests: an Adventure battle scene with the player's tank spawned
// on the level's ground, more tanks of any side made from a catalogue tank's template,
// and the catalogue's booster records at a level.
#pragma once

#include <string>

#include "vehicles/projectiles/bullet_container.h"
#include "core/catalogue/variables.h"
#include "engine/core/layers.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/templates.h"
#include "tests/battle/battle_test_support.h"
#include "vehicles/tank_container.h"

namespace booster_test {

// The catalogue's booster of a type, as a tank's view at a level.
inline Booster CatalogueBooster(BoosterGameplayType type, int level = 0) {
  for (const Booster& b : Variables::instance().boosters)
    if (b.type == type) {
      Booster view = b;
      view.Level = level;
      view.Count = 1;
      return view;
    }
  ADD_FAILURE() << "no catalogue booster of type " << static_cast<int>(type);
  return {};
}

// A booster whose value is exactly v (0..1): the factor boosters read.
inline Booster FactorBooster(BoosterGameplayType type, float v) {
  Booster b;
  b.type = type;
  b.minValue = v;
  b.maxValue = v;
  return b;
}

class BoosterScene : public battle_test::BattleSceneTest {
 protected:
  void SetUp() override { Load(GameMode::Adventure, true); }

  // A tank of the catalogue's second tank standing on the ground at x, on `layer` with
  // its hit masks for that side, 100 health; turned to face -x when `facingLeft`.
  TankContainer* AddTank(float x, const std::string& layer, bool facingLeft = false) {
    const Tank& tank = Variables::instance().tanks.at(1);
    float y = tankGame->GetGroundHeight(x, false) + 0.6f;
    engine::GameObject* g = engine::Templates::Instantiate(tank.prefab, &tankGame->transform(), {x, y, 0}, 0);
    auto* v = g ? g->GetComponent<TankContainer>() : nullptr;
    if (!v) return nullptr;
    TankGame::SetLayerRecursive(&g->transform(), engine::Layers::NameToLayer(layer));
    v->UpdateHitMask();
    TankProgression::Stats stats = tank.GetProgression(0, 14);
    stats.health = 100;
    v->SetStats(stats);
    if (facingLeft) v->Flip();
    return v;
  }

  // The player's tank with 100 health.
  TankContainer* PlayerWith100() {
    TankContainer* p = Player();
    TankProgression::Stats stats = p->Stats();
    stats.health = 100;
    p->SetStats(stats);
    return p;
  }

  // Every object under the battle object whose name is `name`.
  std::vector<engine::GameObject*> Named(const std::string& name) const {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < tankGame->transform().childCount(); ++i) {
      engine::GameObject& g = tankGame->transform().GetChild(i)->gameObject();
      if (g.name() == name) out.push_back(&g);
    }
    return out;
  }

  // A live projectile of the owner's under the battle object at `at` with its record in
  // the battle's list (unpooled).
  std::shared_ptr<Bullet> Shot(Vehicle* owner, engine::Vec3 at, float damage) {
    engine::GameObject* g = engine::Templates::Instantiate("bulletCannon", &tankGame->transform(), at, 0);
    Bullet b;
    b.transform = &g->transform();
    b.owner = owner ? &owner->transform() : nullptr;
    b.damage = damage;
    b.hitMask = owner ? static_cast<int>(owner->hitMask) : 0;
    auto shared = tankGame->AddBullet(b);
    g->GetComponent<BulletContainer>()->Bullet = shared;
    if (auto* body = g->GetComponent<engine::Rigidbody2D>()) body->SetGravityScale(0);
    return shared;
  }
};

}  // namespace booster_test
