/*
 * Checks how a hit turns into damage, pushes, blast rings, lost hats and burning vehicles. Plain
 * vehicles and hand-made bullet records go straight into the controller's methods, so no shot has
 * to fly. `DoDamage` only returns the amount and notes the dealer, while `BulletExplosion` also
 * takes it from health or a force field. The fixture sets its own fall-off numbers, which keeps
 * the expected values independent of the shipped catalogue.
 */
#include <cmath>

#include "battle/waves/enemy.h"
#include "engine/audio/audio_module.h"
#include "engine/core/layers.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/battle/battle_test_support.h"
#include "vehicles/force_field.h"

namespace {

class Damage : public battle_test::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // The blast curve falls in a straight line from 1 at the centre to 0 at the edge, so the share
    // left is easy to work out. The flight distance scales separately: full damage up to 18 units
    // from the muzzle, 0.75 just past that, and 0.5 beyond 25.
    catalogue->damageRangeCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
    catalogue->damageScaleDownDistance = 18;
    catalogue->maxDamageDistance = 25;
    catalogue->damageScaleDownStart = 0.75f;
    catalogue->damageScaleDownEnd = 0.5f;
    catalogue->selfDamageScale = 0.3f;
    Install();
  }
  // A vehicle with one circle collider on a layer, at x (y 0), with 1000 health.
  Vehicle* MakeVehicle(const char* name, float x, const char* layer = "PlayerTankRight") {
    auto* g = engine::GameObject::Create(name);
    g->SetLayer(engine::Layers::NameToLayer(layer));
    g->transform().SetPosition({x, 0, 0});
    auto* body = g->AddComponent<engine::Rigidbody2D>();
    // Without gravity the vehicle stays at y 0 when a test runs frames, so distances remain those
    // along x.
    body->SetGravityScale(0);
    auto* c = g->AddComponent<engine::CircleCollider2D>();
    auto* v = g->AddComponent<Vehicle>();
    v->collider2Ds.emplace_back(c);
    // Only health is set. `SetStats` fills the current health from it too, so each vehicle starts
    // at 1000.
    TankProgression::Stats stats;
    stats.health = 1000;
    v->SetStats(stats);
    return v;
  }
  // A projectile record of 100 damage fired at muzzle x 0 by owner, now at x.
  std::shared_ptr<Bullet> Shot(Vehicle* owner, float x, float damageRange = 10) {
    auto* g = engine::GameObject::Create("Shot");
    g->transform().SetPosition({x, 0, 0});
    auto b = std::make_shared<Bullet>();
    b->transform = &g->transform();
    b->owner = owner ? &owner->transform() : nullptr;
    b->damage = 100;
    // The muzzle is at 0, so a shot placed at x has flown x units. A test that wants no distance
    // scaling further out must move `startX` along.
    b->startX = 0;
    b->definition.damageRange = damageRange;
    b->definition.hitForce = 25;
    // The mask holds only the default layer of `MakeVehicle`. Owners made on "PlayerTank" are
    // therefore not in it.
    b->hitMask = static_cast<int>(engine::Layers::GetMask({"PlayerTankRight"}));
    return b;
  }
};

TEST_F(Damage, TheRuleOverHitDistanceRangeAndMuzzle) {
  struct Case {
    const char* what;
    float victimX, shotX, range;
    bool fullHit;
    float expected;
  };
  // In the second row the shot is 3 units from the victim. The first unit costs nothing, which
  // leaves 2 of 10, so 1 - 0.2 = 0.8 of the 100 damage remains. A range of 0 skips this fall-off,
  // and a full hit ignores it.
  const Case cases[] = {
      {"full hit: no blast fall-off", 3, 0, 10, true, 100},
      {"2 units into a 10-unit blast", 3, 0, 10, false, 80},
      {"within the first unit", 3, 2.5f, 10, false, 100},
      {"no blast range: no fall-off", 3, -2, 0, false, 100},
      {"just at the scale-down distance", 18, 18, 10, true, 100},
      {"just beyond it", 18.01f, 18.01f, 10, true, 75},
      {"beyond the maximum distance", 30, 30, 10, true, 50},
  };
  Vehicle* owner = MakeVehicle("Owner", 0, "PlayerTank");
  for (const Case& c : cases) {
    // Each row gets a new victim with untouched health. Earlier victims stay in the scene but do
    // not matter, because `DoDamage` is told whom to hit.
    Vehicle* victim = MakeVehicle("Victim", c.victimX);
    auto shot = Shot(owner, c.shotX, c.range);
    EXPECT_NEAR(tankGame->DoDamage(*shot, &victim->transform(), c.fullHit), c.expected, 0.2f) << c.what;
    EXPECT_EQ(victim->LastDamageDealer.Get(), owner) << c.what;
    EXPECT_FLOAT_EQ(victim->CurrentHealth, 1000) << "DoDamage lowers no health";
  }
}

TEST_F(Damage, SelfDamageIsScaledForThePlayerAndByEnemyType) {
  Vehicle* player = MakeVehicle("Player", 0, "PlayerTank");
  // The player's scale depends on `playerTankContainer`, not on the layer: with it null, this
  // vehicle takes its own shot in full.
  tankGame->playerTankContainer = nullptr;
  auto shot = Shot(player, 0);
  EXPECT_FLOAT_EQ(tankGame->DoDamage(*shot, &player->transform(), true), 100) << "not the player's vehicle";
  TankContainer* tank = AddPlayer(40, 0);
  auto own = Shot(tank, 40);
  // Without this the shot would count as 40 units flown, beyond 25, and the expected 30 would be
  // halved to 15.
  own->startX = 40;
  EXPECT_FLOAT_EQ(tankGame->DoDamage(*own, &tank->transform(), true), 30);
  Vehicle* enemy = MakeVehicle("Enemy", 0);
  enemy->Enemy = std::make_shared<Enemy>();
  // An enemy that hits itself uses the scale of its own settings, 0.5 here, and not the
  // catalogue's 0.3.
  enemy->Enemy->settings.selfDamageScale = 0.5f;
  auto enemyShot = Shot(enemy, 0);
  EXPECT_FLOAT_EQ(tankGame->DoDamage(*enemyShot, &enemy->transform(), true), 50);
}

TEST_F(Damage, ADirectHitDamagesOnlyItsTargetTheBlastPushesTheOther) {
  Vehicle* owner = MakeVehicle("Owner", -6, "PlayerTank");
  Vehicle* target = MakeVehicle("Target", 0);
  Vehicle* neighbour = MakeVehicle("Neighbour", 1.5f);
  game.RunFrames(1);
  // A direct hit with a target: that vehicle loses 100, and the neighbour 1.5 units to the right
  // loses nothing but is pushed towards positive x.
  tankGame->BulletExplosion(false, true, false, true, Shot(owner, 0), target);
  EXPECT_FLOAT_EQ(target->CurrentHealth, 900);
  EXPECT_FLOAT_EQ(neighbour->CurrentHealth, 1000);
  EXPECT_GT(neighbour->GetComponent<engine::Rigidbody2D>()->velocity().x, 0) << "pushed away from the blast";

  // The second shot lands midway between the two, 0.75 from each, and names no target, so both
  // lose health.
  tankGame->BulletExplosion(true, false, true, false, Shot(owner, 0.75f), nullptr);
  EXPECT_LT(target->CurrentHealth, 900) << "without a target the blast damages every vehicle in it";
  EXPECT_LT(neighbour->CurrentHealth, 1000);
  EXPECT_FLOAT_EQ(owner->CurrentHealth, 1000) << "the shooter stands outside the blast";
}

TEST_F(Damage, InvinciblePlayerAndForceFieldTakeNoHealth) {
  TankContainer* player = AddPlayer(0, 0);
  float full = player->CurrentHealth;
  Vehicle* owner = MakeVehicle("Owner", -6);
  tankGame->playerInvincible = true;
  tankGame->BulletExplosion(false, true, false, true, Shot(owner, 0), player);
  EXPECT_FLOAT_EQ(player->CurrentHealth, full);
  // Switched off again, so that only the field can explain the unchanged health. The field goes
  // from 500 to 400.
  tankGame->playerInvincible = false;
  auto* field = player->gameObject().AddComponent<ForceField>();
  field->health = 500;
  player->ActiveForceField = field;
  tankGame->BulletExplosion(false, true, false, true, Shot(owner, 0), player);
  EXPECT_FLOAT_EQ(player->CurrentHealth, full);
  EXPECT_FLOAT_EQ(field->health, 400) << "the field absorbs the direct hit";
}

TEST_F(Damage, NoBlastRangeMakesNoRingAndNothingThatIsNotANumber) {
  tankGame->damageRangePrefab = "effectDamageRange";
  Vehicle* owner = MakeVehicle("Owner", -6, "PlayerTank");
  Vehicle* victim = MakeVehicle("Victim", 0);
  game.RunFrames(1);
  // Counts rings by object name among the controller's children, so the prefab name set above must
  // be the same string.
  auto rings = [&] {
    int n = 0;
    for (int i = 0; i < tankGame->transform().childCount(); ++i)
      if (tankGame->transform().GetChild(i)->gameObject().name() == "effectDamageRange") ++n;
    return n;
  };
  // Dividing a distance by a range of 0 gives infinity or NaN, and either would spread into health
  // and velocity. The finite checks catch both.
  tankGame->BulletExplosion(true, false, true, false, Shot(owner, 0, 0), nullptr);
  EXPECT_EQ(rings(), 0) << "no ring";
  EXPECT_TRUE(std::isfinite(victim->CurrentHealth));
  EXPECT_TRUE(victim->GetComponent<engine::Rigidbody2D>()->velocity().IsFinite());
  tankGame->BulletExplosion(true, false, true, false, Shot(owner, 0, 10), nullptr);
  EXPECT_EQ(rings(), 1) << "a ring for a blast with a range";
}

TEST_F(Damage, AStrongHitKnocksTheHatOffExceptInSpace) {
  struct Case {
    float damage;
    HatType level;
    bool off;
  };
  // The limit is strict: 10 leaves the hat on and 10.5 takes it off. The tank wears the same hat
  // in each row, so in the last one it is the level's kind that holds it in place despite 50
  // damage.
  for (Case c : {Case{10, HatType::Normal, false}, Case{10.5f, HatType::Normal, true},
                 Case{50, HatType::Space, false}}) {
    catalogue->levels.at(0).hat = c.level;
    Install();
    TankContainer* tank = AddPlayer(0, 0);
    tank->SetHat(HatType::Normal);
    engine::Rigidbody2D* hat = tank->hat.Get();
    ASSERT_NE(hat, nullptr);
    tankGame->CheckHatRagdoll(tank, c.damage);
    // A hat knocked off becomes a simulated body without a parent and moves to the "Scrap" layer;
    // one that stays on is neither simulated nor detached.
    EXPECT_EQ(hat->simulated(), c.off) << c.damage;
    EXPECT_EQ(hat->transform().parent() == nullptr, c.off) << c.damage;
    if (c.off) { EXPECT_EQ(hat->gameObject().layer(), engine::Layers::NameToLayer("Scrap")); }
  }
}

TEST_F(Damage, AtMostTwoBurningVehiclesAreRegisteredAndSounded) {
  Vehicle* a = MakeVehicle("A", 0);
  Vehicle* b = MakeVehicle("B", 2);
  Vehicle* c = MakeVehicle("C", 4);
  auto fires = [] { return engine::AudioModule::Current()->PlaysOf("burning").size(); };
  tankGame->SetTankOnFire(a, true);
  tankGame->SetTankOnFire(b, true);
  // A repeat for a vehicle already burning adds neither an entry nor a sound, and the third
  // vehicle is refused while two burn.
  tankGame->SetTankOnFire(a, true);
  tankGame->SetTankOnFire(c, true);
  EXPECT_EQ(tankGame->tanksOnFire.size(), 2u);
  EXPECT_EQ(fires(), 2u);
  // Putting one out frees a place, so the third vehicle now gets in. The list is back at 2, but
  // the sound count goes to 3, because it counts plays begun and not fires still burning.
  tankGame->SetTankOnFire(a, false);
  tankGame->SetTankOnFire(c, true);
  EXPECT_EQ(tankGame->tanksOnFire.size(), 2u);
  EXPECT_EQ(fires(), 3u);
}

}  // namespace
