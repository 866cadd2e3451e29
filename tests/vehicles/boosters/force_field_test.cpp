// The force field: its health and push by booster value, shots absorbed once (own shots
// pass), the push of a touching vehicle once a frame, its end, and a guarded fade.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/collider2d.h"
#include "engine/scene/templates.h"
#include "engine/tween/easing.h"
#include "tests/vehicles/boosters/booster_test_support.h"
#include "vehicles/force_field.h"

namespace {

// Exercises the shield by calling its contact handlers directly instead of waiting for the physics
// to report contacts, so the order and number of touches are exact. The fixture's Raise fits a
// booster, fires it and lets the new field start; the tests then feed it shots, vehicles, direct
// damage or a blast and read health, body velocity and sprite alpha. The field hangs on its
// vehicle through ActiveForceField, which is empty again once the field has ended. The opacity
// rule is a static function and is checked without any scene.
class ForceFieldTest : public booster_test::BoosterScene {
 protected:
  // Reads the field from the vehicle right after the boost, then runs one frame so that its start
  // has set health and push before a test looks at them. The result is a raw pointer: a test that
  // lets the field end must watch it through a Handle instead.
  ForceField* Raise(Vehicle* v, float value) {
    v->SetTankBooster(booster_test::FactorBooster(BoosterGameplayType::ForceField, value));
    TankGame::DoBooster(v);
    ForceField* f = v->ActiveForceField.Get();
    game.RunFrames(1);  // its start
    return f;
  }
  engine::Collider2D* ColliderOf(const std::shared_ptr<Bullet>& b) {
    return b->transform->gameObject().GetComponent<engine::Collider2D>();
  }
};

TEST_F(ForceFieldTest, HealthAndPushByBoosterValue) {
  struct Case {
    float v, health, push;
  };
  // Health is 10 + 10v and push 100 + 100v, so v = 0.5 gives 15 and 150.
  for (Case c : {Case{0, 10, 100}, Case{0.5f, 15, 150}, Case{1, 20, 200}}) {
    ForceField* f = Raise(PlayerWith100(), c.v);
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->fullHealth, c.health) << c.v;
    EXPECT_FLOAT_EQ(f->health, c.health);
    EXPECT_FLOAT_EQ(f->pushForce, c.push);
    EXPECT_EQ(f->gameObject().layer(), engine::Layers::NameToLayer("ForceField"));
    engine::Destroy(&f->gameObject());
  }
  // The layer follows the owner's side, so a tank on the right-hand layer must get the right-hand
  // field layer.
  TankContainer* opponent = AddTank(Player()->transform().position().x + 8, "PlayerTankRight", true);
  EXPECT_EQ(Raise(opponent, 0)->gameObject().layer(), engine::Layers::NameToLayer("ForceFieldRight"));
}

TEST_F(ForceFieldTest, OwnShotPassesAForeignOneIsAbsorbedOnceEvenWithTwoContacts) {
  TankContainer* player = PlayerWith100();
  ForceField* f = Raise(player, 1);
  const engine::Vec3 at = player->transform().position() + engine::Vec3{0, 1, 0};
  auto own = Shot(player, at, 7);
  f->OnTriggerEnter2D(*ColliderOf(own));
  EXPECT_FALSE(own->ended) << "the shielded vehicle's own shot passes";
  EXPECT_FLOAT_EQ(f->health, 20);

  TankContainer* enemy = AddTank(player->transform().position().x + 8, "PlayerTankRight", true);
  auto foreign = Shot(enemy, at, 7);
  // Set beforehand so that the test can see the absorption clear it. The cache index and the
  // bullet object below give the shot a pool to return to.
  foreign->explodeDelayed = true;
  foreign->cacheIndex = 0;
  foreign->bulletObject = BulletObject{};
  foreign->bulletObject->bullet = &foreign->transform->gameObject();
  // Read before the contacts, since the pool may already hold sets; only the growth by one
  // matters.
  const size_t pooled = tankGame->bulletCache.at(0).size();
  f->OnTriggerEnter2D(*ColliderOf(foreign));
  // The shot has already ended here, so this contact must change nothing: 20 - 7 = 13, where a
  // second absorption would leave 6.
  f->OnTriggerEnter2D(*ColliderOf(foreign));  // a second contact in the same step
  EXPECT_TRUE(foreign->ended);
  EXPECT_FALSE(foreign->explodeDelayed) << "it never explodes";
  EXPECT_FLOAT_EQ(f->health, 13) << "absorbed once";
  game.RunFrames(2);
  EXPECT_EQ(tankGame->bulletCache.at(0).size(), pooled + 1) << "its set goes back to its pool once";
  EXPECT_EQ(std::count(tankGame->bullets.begin(), tankGame->bullets.end(), foreign), 0);
  EXPECT_FLOAT_EQ(player->CurrentHealth, 100);
}

TEST_F(ForceFieldTest, AbsorbFadesAndTheFieldEndsInTheFirstFrameWithoutHealth) {
  TankContainer* player = PlayerWith100();
  ForceField* f = Raise(player, 0);
  game.RunSeconds(0.6);  // grown
  f->Absorb(0, 0, 5);
  auto* sprite = f->GetComponent<engine::SpriteRenderer>();
  // Value 0 gives 10 health, so absorbing 5 leaves the ratio 5 / 10 = 0.5 that goes into the
  // easing.
  EXPECT_NEAR(sprite->color.a, engine::Easing::EaseOutExpo(0, 1, 0.5f), 1e-5f);
  // A handle can still be asked after the field is destroyed; the raw pointer must not be used
  // from then on.
  engine::Handle<ForceField> handle(f);
  // 5 - 6 leaves -1. The alpha is checked before any frame runs, because the next frames remove
  // the field together with its sprite.
  f->Absorb(0, 0, 6);
  EXPECT_FLOAT_EQ(sprite->color.a, 0) << "below 0 health the fade stays at 0";
  game.RunFrames(2);
  EXPECT_FALSE(handle.IsAlive());
  EXPECT_EQ(player->ActiveForceField.Get(), nullptr);
}

TEST(ForceFieldOpacity, GuardedAndClamped) {
  struct Case {
    float health, full, opacity;
  };
  // Taken from the easing itself rather than written as 1, so the test does not depend on the
  // curve ending at exactly 1.
  const float full = engine::Easing::EaseOutExpo(0, 1, 1);
  // The ratio is held between 0 and 1: -5 / 10 counts as 0 and 20 / 10 as 1. A full health of 0
  // gives 0 instead of a division, which would be infinite for 5 / 0 and not a number for 0 / 0.
  const Case cases[] = {{10, 10, full}, {5, 10, engine::Easing::EaseOutExpo(0, 1, 0.5f)}, {-5, 10, 0},
                        {20, 10, full}, {5, 0, 0},                                        {0, 0, 0}};
  for (const Case& c : cases) {
    float o = ForceField::Opacity(c.health, c.full);
    EXPECT_TRUE(std::isfinite(o));
    EXPECT_NEAR(o, c.opacity, 1e-6f) << c.health << " / " << c.full;
  }
}

TEST_F(ForceFieldTest, ATouchingVehicleIsPushedOnceAFrame) {
  TankContainer* player = PlayerWith100();
  ForceField* f = Raise(player, 0);
  TankContainer* enemy = AddTank(player->transform().position().x + 1.2f, "PlayerTankRight", true);
  game.RunFrames(1);
  auto* body = enemy->rigidbodies.front().Get();
  // Starts from rest, so the velocity read below comes from the push alone.
  body->SetVelocity({0, 0});
  // The push follows the 3D direction from the shield's centre, depth included.
  engine::Vec3 at = enemy->transform().position();
  // A depth offset takes its share of the unit direction. With 1.2 sideways, 0.6 in depth and no
  // height difference, the sideways part is 1.2 / 1.34, about 0.89 instead of 1.
  enemy->transform().SetPosition({at.x, at.y, f->transform().position().z + 0.6f});
  const auto colliders = enemy->gameObject().GetComponentsInChildren<engine::Collider2D>();
  ASSERT_GE(colliders.size(), 2u);
  f->OnTriggerEnter2D(*colliders[0]);
  // Without the once-a-frame guard this contact would double the velocity. No frame runs between
  // the two calls.
  f->OnTriggerEnter2D(*colliders[1]);  // a second collider of the same vehicle
  engine::Vec3 d = enemy->transform().position() - f->transform().position();
  engine::Vec3 n = d * (1 / d.Magnitude());
  ASSERT_LT(std::hypot(n.x, n.y), 0.97f) << "the depth makes the push shorter";
  // The push acts as an impulse, so the change of speed is the force of 100 for value 0 divided by
  // the body's mass.
  engine::Vec2 expected = engine::Vec2{n.x, n.y} * (100 / body->mass());
  EXPECT_NEAR(body->velocity().x, expected.x, 0.05f);
  EXPECT_NEAR(body->velocity().y, expected.y, 0.05f);
  enemy->rigidbodies.clear();
  // Forgets that this vehicle was already pushed; otherwise the guard would turn the next contact
  // away before the empty body list is reached.
  f->vehiclesDamaged.clear();
  f->OnTriggerEnter2D(*colliders[0]);  // a vehicle without bodies is not pushed, and nothing breaks
}

TEST_F(ForceFieldTest, BlastDamageOnAShieldedVehicleGoesToTheShield) {
  TankContainer* player = PlayerWith100();
  ForceField* f = Raise(player, 1);
  TankContainer* enemy = AddTank(player->transform().position().x + 8, "PlayerTankRight", true);
  auto blast = Shot(enemy, player->transform().position(), 5);
  blast->definition.damageRange = 10;
  // The blast takes the enemy's hit layers, so the player's side counts as a target. It is centred
  // on the player, well within its range of 10.
  blast->hitMask = static_cast<int>(enemy->hitMask);
  tankGame->BulletExplosion(false, false, true, false, blast, nullptr);
  EXPECT_FLOAT_EQ(player->CurrentHealth, 100);
  // Only a loss is required, not an amount, so the test does not fix how the blast's damage falls
  // off with distance.
  EXPECT_LT(f->health, 20);
}

}  // namespace
