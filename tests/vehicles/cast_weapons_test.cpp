// The cast weapons in a battle, on small hand-made vehicles high above the level's
// ground: the flame's cooling and relighting and what stops it (ground, a vehicle, a
// foreign force field; projectiles in front are burnt the normal way), the machine
// gun's warm-up, overheating and cool-down (also with no warm-up at all), and the
// lightning's chain divisors, one strike per vehicle per step and force-field rules.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "vehicles/projectiles/bullet_container.h"
#include "battle/waves/enemy.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "tests/battle/battle_test_support.h"
#include "vehicles/electricity.h"
#include "vehicles/force_field.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kY = 200;  // far above the level's ground
constexpr float kDamage = 50;

class CastWeapons : public battle_test::BattleTest {
 protected:
  // The firing vehicle at x, its weapon along +x from (x + 1, kY).
  Vehicle* Shooter(BulletType type, float x = 0) {
    auto* g = engine::GameObject::Create("Shooter");
    g->SetLayer(engine::Layers::NameToLayer("PlayerTank"));
    g->transform().SetPosition({x, kY, 0});
    auto* body = g->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* nozzle = engine::GameObject::Create("Nozzle", &g->transform());
    nozzle->transform().SetLocalPosition({1, 0, 0});
    auto* v = g->AddComponent<Vehicle>();
    v->flamethrower = &nozzle->transform();
    v->bulletShootTransforms.emplace_back(&nozzle->transform());
    v->recoilRigidbody = body;
    v->BulletDef.type = type;
    v->BulletDef.maxTime = 3;
    v->BulletDef.recoil = 0;
    TankProgression::Stats stats;
    stats.health = 100;
    stats.damage = kDamage;
    v->SetStats(stats);
    v->UpdateHitMask();
    if (type == BulletType::Lightning) {
      auto* gun = engine::GameObject::Create("Electricity", &nozzle->transform());
      auto* end = engine::GameObject::Create("End", &gun->transform());
      auto* bolt = gun->AddComponent<LightningBolt>();
      gun->AddComponent<engine::LineRenderer>();
      auto* e = gun->AddComponent<Electricity>();
      e->lightningBolt = bolt;
      e->lightningEnd = &end->transform();
      v->electricity = e;
      e->ClearTargets();
    }
    return v;
  }
  // A still vehicle of `colliders` circles (radius 0.5) on the other side's layer at x.
  Vehicle* Target(float x, float y = kY, int colliders = 1) {
    auto* g = engine::GameObject::Create("Target");
    g->SetLayer(engine::Layers::NameToLayer("PlayerTankRight"));
    g->transform().SetPosition({x, y, 0});
    g->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    for (int i = 0; i < colliders; ++i) {
      auto* c = g->AddComponent<engine::CircleCollider2D>();
      c->SetRadius(0.5f);
      c->SetOffset({0.1f * static_cast<float>(i), 0});
    }
    auto* v = g->AddComponent<Vehicle>();
    TankProgression::Stats stats;
    stats.health = 1000;
    v->SetStats(stats);
    return v;
  }
  // A box on `layer` at x: ground or a force field of another vehicle.
  engine::GameObject* Box(float x, const char* layer) {
    auto* g = engine::GameObject::Create(layer);
    g->SetLayer(engine::Layers::NameToLayer(layer));
    g->transform().SetPosition({x, kY, 0});
    g->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    g->AddComponent<engine::BoxCollider2D>()->SetSize({0.4f, 6});
    return g;
  }
  // A raised force field of another vehicle (standing at x, without colliders of its
  // own), grown to its full size.
  ForceField* Field(float x) {
    auto* ownerObject = engine::GameObject::Create("FieldOwner");
    ownerObject->SetLayer(engine::Layers::NameToLayer("PlayerTankRight"));
    ownerObject->transform().SetPosition({x, kY, 0});
    auto* owner = ownerObject->AddComponent<Vehicle>();
    TankProgression::Stats stats;
    stats.health = 1000;
    owner->SetStats(stats);
    engine::GameObject* g = Box(x, "ForceFieldRight");
    g->AddComponent<engine::SpriteRenderer>();  // the field grows only with its picture
    auto* f = g->AddComponent<ForceField>();
    f->attachedVehicle = owner;
    game.RunSeconds(0.7);
    return f;
  }
  float Absorbed(const ForceField* f) const { return f->fullHealth - f->health; }
  void Steps(int n) {
    uint64_t until = engine::Time::fixedStepCount() + static_cast<uint64_t>(n);
    game.RunUntil([&] { return engine::Time::fixedStepCount() >= until; }, 10 * n + 10);
  }
  float Lost(Vehicle* v) const { return 1000 - v->CurrentHealth; }
  float dt() const { return engine::Time::fixedDeltaTime(); }
};

// ---- Flame ----

TEST_F(CastWeapons, AReleasedFlameCoolsToZeroAndEnds) {
  Vehicle* v = Shooter(BulletType::Flame);
  v->Shoot(true);
  Steps(50);  // one second of burning
  EXPECT_NEAR(v->ReloadTime, 1.0f, 2 * dt());
  v->Shoot(false);
  Steps(48);
  EXPECT_GT(v->ReloadTime, 0);
  Steps(5);
  EXPECT_EQ(v->ReloadTime, 0) << "exactly 0 once cooled";
  EXPECT_FALSE(v->FlameRoutine) << "the routine ended";
}

TEST_F(CastWeapons, AHeldFlameRelightsBelowSeventyPercentAtItsFullLength) {
  Vehicle* v = Shooter(BulletType::Flame);
  v->Shoot(true);
  Steps(152);  // past the heat limit of 3 s
  float lowest = v->ReloadTime;
  bool relit = false;
  for (int i = 0; i < 80 && !relit; ++i) {
    float before = v->ReloadTime;
    Steps(1);
    lowest = std::min(lowest, v->ReloadTime);
    relit = v->ReloadTime > before;
  }
  ASSERT_TRUE(relit);
  // It cools below 2.1 and lights again in the same step.
  EXPECT_NEAR(lowest, 2.1f, 1.5f * dt());
  // Relit at the length it had reached: a target 9.5 units ahead burns at once.
  Vehicle* far = Target(10.5f);
  Steps(2);
  EXPECT_GT(Lost(far), 0);
}

TEST_F(CastWeapons, TheFlameStopsAtTheFirstVehicleGroundOrForeignField) {
  struct Case {
    const char* what;
    float blockerX;  // 0: nothing between
    bool secondBurns;
  } cases[] = {{"vehicle", 0, false}, {"ground", 2.5f, false}, {"field", 2.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vehicle* v = Shooter(BulletType::Flame, 1000 * static_cast<float>(&c - cases));
    float x0 = v->transform().position().x;
    Vehicle* first = std::string(c.what) == "vehicle" ? Target(x0 + 3.5f) : nullptr;
    ForceField* field = nullptr;
    if (std::string(c.what) == "ground") Box(x0 + c.blockerX, "Ground");
    if (std::string(c.what) == "field") field = Field(x0 + c.blockerX);
    Vehicle* second = Target(x0 + 6);
    v->Shoot(true);
    Steps(50);
    v->Shoot(false);
    if (first) { EXPECT_NEAR(Lost(first), kDamage * 1.0f, kDamage * 3 * dt()); }
    if (field) { EXPECT_NEAR(Absorbed(field), kDamage * 1.0f, kDamage * 3 * dt()); }
    EXPECT_EQ(Lost(second) > 0, c.secondBurns);
  }
}

TEST_F(CastWeapons, TheFlameBurnsProjectilesInFrontTheNormalWay) {
  Vehicle* v = Shooter(BulletType::Flame);
  auto* shell = engine::GameObject::Create("Shell");
  shell->SetLayer(engine::Layers::NameToLayer("PlayerTankRight"));
  shell->transform().SetPosition({3, kY, 0});
  shell->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  shell->AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f);
  Bullet record;
  record.transform = &shell->transform();
  std::shared_ptr<Bullet> live = tankGame->AddBullet(record);
  shell->AddComponent<BulletContainer>()->Bullet = live;
  Vehicle* behind = Target(5);
  v->Shoot(true);
  Steps(25);
  EXPECT_EQ(std::find(tankGame->bullets.begin(), tankGame->bullets.end(), live), tankGame->bullets.end())
      << "the projectile left the live list";
  EXPECT_GT(Lost(behind), 0) << "the flame goes on past a projectile";
}

// ---- Machine gun ----

TEST_F(CastWeapons, WithoutWarmUpTheFirstShotComesAfterOneShootTime) {
  Vehicle* v = Shooter(BulletType::Small);
  v->BulletDef.warmupTime = 0;
  v->BulletDef.shootTime = 0.1f;
  v->BulletDef.targetVarianceMin = v->BulletDef.targetVarianceMax = 0;
  Vehicle* target = Target(8);
  v->Shoot(true);
  int steps = 0;
  while (Lost(target) == 0 && steps < 30) {
    Steps(1);
    ++steps;
  }
  EXPECT_GE(steps, 5);
  EXPECT_LE(steps, 8) << "about shootTime after the trigger";
}

TEST_F(CastWeapons, TheMachineGunOverheatsCoolsAndEnds) {
  Vehicle* v = Shooter(BulletType::Small);
  v->BulletDef.warmupTime = 0.2f;
  v->BulletDef.shootTime = 0.1f;
  v->BulletDef.maxTime = 1;
  Vehicle* target = Target(8);
  v->Shoot(true);
  Steps(75);  // warm-up, then past the heat limit
  float lost = Lost(target);
  EXPECT_GT(lost, 0);
  EXPECT_LE(v->ShootTimeTotal, 1.0f);
  Steps(10);
  EXPECT_EQ(Lost(target), lost) << "no shots while cooling";
  v->Shoot(false);
  Steps(60);
  EXPECT_FALSE(v->BulletRoutine) << "cooled down and ended";
  EXPECT_LE(v->ShootTimeTotal, 0);
}

TEST_F(CastWeapons, AMachineGunWithoutWarmUpCoolsWhenReleased) {
  Vehicle* v = Shooter(BulletType::Small);
  v->BulletDef.warmupTime = 0;
  v->BulletDef.maxTime = 3;
  v->Shoot(true);
  Steps(30);
  v->Shoot(false);
  Steps(80);
  EXPECT_FALSE(v->BulletRoutine) << "a released gun without warm-up cools and ends";
}

TEST_F(CastWeapons, AnEnemyMachineGunEndsTheStepAfterItsCoolDown) {
  Vehicle* v = Shooter(BulletType::Small);
  v->Enemy = std::make_shared<Enemy>();
  v->BulletDef.warmupTime = 0.1f;
  v->Shoot(true);
  Steps(10);
  v->Shoot(false);
  Steps(6);  // back through the warm-up state into the cool-down, then one more step
  EXPECT_FALSE(v->BulletRoutine);
  EXPECT_EQ(v->ShootTimeTotal, 0);
}

// ---- Lightning ----

TEST_F(CastWeapons, TheChainDividesByTwoThreeFourAndHitsEachVehicleOncePerStep) {
  Vehicle* v = Shooter(BulletType::Lightning);
  v->BulletDef.maxTime = 100;
  Vehicle* target = Target(6);
  Vehicle* others[] = {Target(12, kY + 4), Target(14, kY - 4, 6), Target(9, kY + 9)};
  v->Shoot(true);
  Steps(10);
  const float step = kDamage * dt();
  const float steps = Lost(target) / step;
  ASSERT_GT(steps, 5);
  std::vector<float> shares;
  for (Vehicle* o : others) shares.push_back(Lost(o) / Lost(target));
  std::sort(shares.begin(), shares.end());
  EXPECT_NEAR(shares[0], 1.0f / 4, 1e-3);
  EXPECT_NEAR(shares[1], 1.0f / 3, 1e-3);
  EXPECT_NEAR(shares[2], 1.0f / 2, 1e-3);
  EXPECT_GT(v->electricity->PathLength(), 4u) << "gun, target and chain on the bolt's path";
}

TEST_F(CastWeapons, AForeignFieldInFrontTakesTheBoltAndAFieldAloneDoesNot) {
  Vehicle* v = Shooter(BulletType::Lightning);
  v->BulletDef.maxTime = 100;
  ForceField* field = Field(3);
  Vehicle* behind = Target(6);
  v->Shoot(true);
  Steps(10);
  EXPECT_EQ(Lost(behind), 0) << "the field shields the vehicle";
  EXPECT_GT(Absorbed(field), 0);
  EXPECT_EQ(v->electricity->PathLength(), 2u) << "gun to the field's point";
  v->Shoot(false);
  Steps(5);

  // A foreign field with no vehicle in the beam's reach does not stop the bolt.
  Vehicle* w = Shooter(BulletType::Lightning, 1000);
  w->BulletDef.maxTime = 100;
  ForceField* lone = Field(1003);
  w->Shoot(true);
  Steps(10);
  EXPECT_EQ(Absorbed(lone), 0);
  Electricity* e = w->electricity.Get();
  EXPECT_NEAR(e->lightningEnd->position().x, e->transform().position().x + 15, 1e-3) << "free end 15 ahead";
}

}  // namespace
