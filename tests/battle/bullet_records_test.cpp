/*
 * Checks the projectile records by themselves, with no battle or scene: the values a new
 * definition starts with, how each bullet kind is sorted, the empty state of a new bullet, and the
 * registration of its container component.
 */
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "vehicles/projectiles/bullet_container.h"
#include "engine/scene/templates.h"

// A definition that sets only some fields keeps these values for the rest, so changing a default
// changes such shots as well.
TEST(BulletRecords, NewDefinitionCarriesItsDefaults) {
  BulletDefinition d;
  EXPECT_EQ(d.type, BulletType::Cannon);
  EXPECT_TRUE(d.prefab.empty());
  EXPECT_EQ(d.speed, 0);
  EXPECT_FLOAT_EQ(d.bulletGravityScale, 2);
  EXPECT_FLOAT_EQ(d.recoil, 400);
  EXPECT_FLOAT_EQ(d.hitForce, 25);
  EXPECT_FLOAT_EQ(d.damageRange, 10);
  EXPECT_FLOAT_EQ(d.perMissileTime, 0.25f);
  EXPECT_FLOAT_EQ(d.angleRandomization, 15);
  EXPECT_FLOAT_EQ(d.explosionDelay, 1);
  EXPECT_FLOAT_EQ(d.warmupTime, 0);
  EXPECT_FLOAT_EQ(d.shootTime, 0.1f);
  EXPECT_FLOAT_EQ(d.targetVarianceMin, -0.025f);
  EXPECT_FLOAT_EQ(d.targetVarianceMax, 0.025f);
  EXPECT_FLOAT_EQ(d.maxDistance, 40);
  EXPECT_FLOAT_EQ(d.maxTime, 3);
  EXPECT_FALSE(d.preventSpriteRotation);
  EXPECT_FLOAT_EQ(d.frequency, 6);
  EXPECT_EQ(d.frequencyOverTimeFactor, MinMaxFloat(0.001f, 0.02f));
  EXPECT_FLOAT_EQ(d.amplitude, 2);
  EXPECT_EQ(d.amplitudeOverTimeFactor, MinMaxFloat(0.001f, 0.02f));
  EXPECT_FLOAT_EQ(d.maxSpeed, 30);
  EXPECT_FLOAT_EQ(d.maxSeekAngle, 2);
  EXPECT_FLOAT_EQ(d.seekRadius, 5);
}

// The two properties are separate: grenade, missile and battery are pooled yet do not explode on
// contact. Cannon and laser have both, while flame, small and lightning have neither.
TEST(BulletRecords, PooledKindsAndContactKinds) {
  struct Case { BulletType type; bool pooled; bool onContact; };
  const Case cases[] = {
      {BulletType::Cannon, true, true},    {BulletType::Flame, false, false},
      {BulletType::Small, false, false},   {BulletType::Grenade, true, false},
      {BulletType::Missile, true, false},  {BulletType::Lightning, false, false},
      {BulletType::Laser, true, true},     {BulletType::Battery, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BulletDefinition::IsPooled(c.type), c.pooled) << EnumName(c.type);
    EXPECT_EQ(BulletDefinition::ExplodesOnContact(c.type), c.onContact) << EnumName(c.type);
  }
}

TEST(BulletRecords, ProjectileOutsideThePoolsHasNoObjectSetAndIsDestroyed) {
  Bullet b;
  EXPECT_FALSE(b.bulletObject.has_value());
  // A new record holds no pool slot: the index is -1, since 0 could be taken for a first slot.
  EXPECT_EQ(b.cacheIndex, -1);
  EXPECT_FALSE(b.transform);
  EXPECT_FALSE(b.owner);
  EXPECT_FALSE(b.explodeDelayed);
}

TEST(BulletRecords, ContainerIsATemplateComponent) {
  // The lookup goes by name in a registry, which has to be filled first.
  app::RegisterEverything();
  EXPECT_NE(engine::ComponentRegistry::Find("BulletContainer"), nullptr);
}
