// Guided missile flight: it waits for a launch with a definition, weaves and speeds up
// for 2.5 s with its forward speed clamped to maxSpeed, turns toward a target within the
// seek radius by at most maxSeekAngle a step, then flies on under its body alone.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "vehicles/guided_missile_behaviour.h"
#include "vehicles/vehicle.h"

namespace {

using testing_support::TestGame;

// The object stays inactive until the body, the guide and the optional definition are in place, so
// activation finds a complete missile. The launch velocity is set last, on the active body. With
// gravity scale 0 nothing but the guidance can bend the path. A null def leaves the guide without
// a definition.
GuidedMissileBehaviour* Missile(engine::Vec2 velocity, const BulletDefinition* def) {
  auto* g = engine::GameObject::Create("Missile");
  g->SetActive(false);
  auto* rb = g->AddComponent<engine::Rigidbody2D>();
  rb->SetGravityScale(0);
  auto* guide = g->AddComponent<GuidedMissileBehaviour>();
  if (def) guide->SetBulletDefinition(*def);
  g->SetActive(true);
  rb->SetVelocity(velocity);
  return guide;
}

TEST(GuidedMissile, WithoutADefinitionItFliesAsLaunched) {
  TestGame game;
  GuidedMissileBehaviour* m = Missile({10, 0}, nullptr);
  game.RunSeconds(1);
  EXPECT_FALSE(m->isSteering());
  EXPECT_NEAR(m->rb->velocity().x, 10, 1e-3f);
  EXPECT_NEAR(m->rb->velocity().y, 0, 1e-3f);
}

// Frame and physics step are both 0.02 s, so one RunFrames(1) is one guidance step and 125 of them
// make 125 x 0.02 = 2.5 s, the whole steering time.
TEST(GuidedMissile, WeavesAndAcceleratesWithinMaxSpeedThenFliesOnBallistically) {
  TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  BulletDefinition def;
  def.maxSpeed = 14;
  def.amplitude = 2;
  def.frequency = 6;
  GuidedMissileBehaviour* m = Missile({12, 0}, &def);
  // Both extremes start at 0, so a weave to one side only would leave the other at 0 and fail its
  // check below.
  float maxForward = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 125; ++i) {  // 2.5 s
    game.RunFrames(1);
    maxForward = std::max(maxForward, std::fabs(m->lastForwardSpeed()));
    minY = std::min(minY, m->rb->velocity().y);
    maxY = std::max(maxY, m->rb->velocity().y);
  }
  EXPECT_LE(maxForward, def.maxSpeed + 1e-4f);
  EXPECT_NEAR(maxForward, def.maxSpeed, 0.5f) << "it speeds up to the limit";
  EXPECT_LT(minY, -1);
  EXPECT_GT(maxY, 1) << "it weaves both ways";
  // The extra 0.3 s moves the check clear of the 2.5 s boundary, so rounding in the summed time
  // cannot decide it. The velocity is sampled only after that and must still hold 0.5 s later.
  game.RunSeconds(0.3);
  EXPECT_FALSE(m->isSteering());
  engine::Vec2 v = m->rb->velocity();
  game.RunSeconds(0.5);
  EXPECT_NEAR(m->rb->velocity().x, v.x, 1e-3f) << "after 2.5 s the body alone flies it";
}

// The target lies 30 units away, inside the radius of 50, and at 90 degrees to the launch
// direction. At 2 degrees a step, 30 steps can turn the missile by 60 degrees at most, so a final
// angle over 30 needs more than half of the allowed turn. The angle also stays far from the 180
// degree wrap of atan2, which keeps the difference between steps meaningful.
TEST(GuidedMissile, TurnsTowardATargetInRangeByAtMostTheSeekAngleAStep) {
  TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  BulletDefinition def;
  def.amplitude = 0;
  def.amplitudeOverTimeFactor = {-1, -1};  // no weave: amplitude + aF x t stays 0
  def.maxSeekAngle = 2;
  def.seekRadius = 50;
  auto* target = engine::GameObject::Create("Target")->AddComponent<Vehicle>();
  target->transform().SetPosition({0, 30, 0});  // straight up from the launch
  GuidedMissileBehaviour* m = Missile({10, 0}, &def);
  m->seekTarget = target;
  float last = 0;
  for (int i = 0; i < 30; ++i) {
    game.RunFrames(1);
    float angle = std::atan2(m->rb->velocity().y, m->rb->velocity().x) * engine::Mathf::Rad2Deg;
    EXPECT_LE(angle - last, 2.0f + 1e-3f);
    last = angle;
  }
  EXPECT_GT(last, 30) << "it has turned toward the target";
}

// The amplitude keeps its default here, so only the zero frequency can take the weave away. The
// finite check catches a NaN or infinity in either component.
TEST(GuidedMissile, AZeroFrequencyFliesStraightInsteadOfDividingByZero) {
  TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  BulletDefinition def;
  def.frequency = 0;
  GuidedMissileBehaviour* m = Missile({10, 0}, &def);
  game.RunSeconds(1);
  EXPECT_TRUE(m->rb->velocity().IsFinite());
  EXPECT_NEAR(m->rb->velocity().y, 0, 1e-4f);
}

}  // namespace
