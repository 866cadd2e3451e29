// The legged and flying vehicles' arithmetic: the walker's step (displacement by
// throttle, slope and body height, contacts by world side also when mirrored, the guard
// for feet at one x), its contact flags with the bounds at both blockers, the mech's
// missile gauge and turret kick, and the helicopter's rotor steps and hover height.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/battle/battle_test_support.h"
#include "tests/support/harness.h"
#include "vehicles/helicopter.h"
#include "vehicles/mech.h"
#include "vehicles/walker.h"

namespace {

using Matrix = Walker::CollisionMatrix;

TEST(WalkerStep, DisplacementByThrottleContactsAndMirroring) {
  const float dt = 0.02f, speed = 5;
  Matrix none, blockedRight, pushRight, blockedLeft;
  blockedRight.immovableRight = true;
  pushRight.movableRight = true;
  blockedLeft.immovableLeft = true;
  struct Case {
    float movement;
    Matrix contacts;
    float dx, animation;
  } cases[] = {
      {-1, none, speed * dt, 1.1f},              // a throttle of -1 walks toward +x
      {1, none, -speed * dt, -1.1f},
      {-0.5f, none, 0.5f * speed * dt, 0.55f},
      {0, none, 0, 0},
      {-1, blockedRight, 0, 1.1f * 0.2f},        // toward the boss or a blocker: no step
      {1, blockedRight, -speed * dt, -1.1f},     // walking away is free
      {-1, pushRight, 0.2f * speed * dt, 1.1f * 0.2f},  // toward a tank: a fifth
      {1, blockedLeft, 0, -1.1f * 0.2f},
  };
  for (const Case& c : cases) {
    Walker::StepResult r = Walker::Step({-1, 0}, {1, 0}, {0, 1}, 0, c.movement, c.contacts, 1.1f, 0.2f, speed, dt);
    EXPECT_NEAR(r.dx, c.dx, 1e-5) << c.movement;
    EXPECT_NEAR(r.animationSpeed, c.animation, 1e-5) << c.movement;
  }
}

TEST(WalkerStep, SlopeBodyHeightAndFeetAtOneX) {
  // A slope of 45 degrees: the body sits centerOffset.y along the upward normal.
  Walker::StepResult r = Walker::Step({0, 0}, {2, 2}, {1, 1}, 7, 0, {}, 1.1f, 0.2f, 5, 0.02f);
  EXPECT_NEAR(r.chassisRotation, 45, 1e-4);
  EXPECT_NEAR(r.center.x, 7, 1e-6) << "x is the body's own";
  EXPECT_NEAR(r.center.y, std::sqrt(0.5f) + std::sqrt(0.5f), 1e-4);
  // Feet one above the other: upright, no division by zero.
  Walker::StepResult up = Walker::Step({0, 0}, {0, 1}, {0, 1}, 0, 0, {}, 1.1f, 0.2f, 5, 0.02f);
  EXPECT_TRUE(std::isfinite(up.center.y));
  EXPECT_FLOAT_EQ(up.chassisRotation, 90);
  Walker::StepResult same = Walker::Step({0, 0}, {0, 0}, {0, 1}, 0, 0, {}, 1.1f, 0.2f, 5, 0.02f);
  EXPECT_TRUE(std::isfinite(same.center.y));
  EXPECT_FLOAT_EQ(same.chassisRotation, 0);
}

TEST(WalkerContacts, WorldSidesAndTheBoundsAtBothBlockers) {
  const float inf = engine::Mathf::Infinity;
  struct Case {
    std::vector<std::pair<float, bool>> touching;
    MinMaxFloat bounds;
    Matrix expected;
  } cases[] = {
      {{}, {-inf, inf}, {}},
      {{{12, true}}, {-inf, inf}, {false, true, false, false}},   // the boss on the right
      {{{8, false}}, {-inf, inf}, {false, false, true, false}},   // a tank on the left
      {{}, {8.5f, inf}, {true, false, false, false}},             // back blocker within reach
      {{}, {7.9f, inf}, {false, false, false, false}},
      {{}, {-inf, 11.5f}, {false, true, false, false}},           // the arena's front blocker
      {{}, {8.5f, 11.5f}, {true, false, false, false}},           // the back one wins
  };
  for (const Case& c : cases) {
    Matrix m = Walker::Contacts(10, c.touching, c.bounds, 2);
    EXPECT_EQ(m.immovableLeft, c.expected.immovableLeft);
    EXPECT_EQ(m.immovableRight, c.expected.immovableRight);
    EXPECT_EQ(m.movableLeft, c.expected.movableLeft);
    EXPECT_EQ(m.movableRight, c.expected.movableRight);
  }
}

TEST(MechGauge, HiddenMissilesRoundHalfToEven) {
  struct Case {
    int n;
    float reload, maxTime;
    int hidden;
  } cases[] = {{4, 0, 2, 0}, {4, 1, 2, 2}, {4, 2, 2, 4}, {4, 0.25f, 2, 0}, {4, 0.75f, 2, 2},
               {8, 0.3f, 2.4f, 1}, {4, 1, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(Mech::HiddenMissiles(c.n, c.reload, c.maxTime), c.hidden) << c.reload;
}

TEST(MechKick, QuickShotsAddUpToAFullKickAndItSettlesBack) {
  testing_support::TestGame game;
  auto* g = engine::GameObject::Create("Mech");
  auto* mech = g->AddComponent<Mech>();
  mech->turretAngleMax = 25;
  mech->AddRecoil({});
  game.RunSeconds(0.15);
  EXPECT_NEAR(mech->turretAngleTarget, 25 * 0.167f, 1e-3);
  for (int i = 0; i < 6; ++i) mech->AddRecoil({});
  EXPECT_NEAR(mech->recoilFactor, 7 * 0.167f, 1e-4);
  game.RunSeconds(0.15);
  EXPECT_NEAR(mech->turretAngleTarget, 25, 1e-3) << "the kick is capped at the full angle";
  game.RunSeconds(1.0);
  EXPECT_EQ(mech->turretAngleTarget, 0);
  EXPECT_FALSE(mech->turretRecoilRoutine.IsRunning());
}

class HelicopterFlight : public battle_test::BattleTest {};

TEST_F(HelicopterFlight, RotorStepsHoverHeightAndThrottle) {
  auto* g = engine::GameObject::Create("Heli", &object->transform());
  g->transform().SetPosition({20, 30, 0});
  g->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* rotor = engine::GameObject::Create("Rotor", &g->transform());
  auto* heli = g->AddComponent<Helicopter>();
  heli->mainRotor = rotor->AddComponent<engine::SpriteRenderer>();
  heli->heightOscillation = 0;
  std::vector<float> scales;
  for (int i = 0; i < 8; ++i) {
    heli->FlightStep(0.02f);
    scales.push_back(rotor->transform().localScale().x);
  }
  // A step whenever more than 0.025 s have gathered, at most one per physics step: the
  // scale runs 0.25, 1, 1 and again.
  EXPECT_FLOAT_EQ(scales[1], 1);
  EXPECT_FLOAT_EQ(scales[2], 0.25f);
  EXPECT_FLOAT_EQ(scales[3], 1);
  std::vector<float> seen(scales.begin() + 1, scales.end());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 0.25f), 2);
  // The hover height: the higher of player + 5 and ground + 2, bobbing around it.
  struct Case {
    float playerY, groundY, bob, height;
  } cases[] = {{0, 0, 0.5f, 5}, {0, 4, 0.5f, 6}, {3, -10, 0.5f, 8}, {0, 0, 0, 5.5f}, {0, 0, 1, 4.5f}};
  for (const Case& c : cases)
    EXPECT_NEAR(Helicopter::HoverHeight(c.playerY, 5, c.groundY, c.bob, 0.5f, 0.5f), c.height, 1e-4) << c.bob;
  heli->SetSpeed(4, -1);
  EXPECT_EQ(heli->targetSpeed, 4);
  EXPECT_EQ(heli->targetMovement, 1);
}

TEST(HelicopterAlone, WithoutAPlayerItKeepsItsHeightAndDriftsWithItsPushes) {
  testing_support::TestGame game;
  auto* g = engine::GameObject::Create("Heli");
  g->transform().SetPosition({0, 10, 0});
  auto* rb = g->AddComponent<engine::Rigidbody2D>();
  rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
  auto* heli = g->AddComponent<Helicopter>();
  game.RunSeconds(0.5);
  heli->SetExtraMove({4, 0});
  game.RunSeconds(6);
  EXPECT_NEAR(rb->position().y, 10, 1e-3) << "no player: the height stays";
  EXPECT_GT(rb->position().x, 1) << "pushed along x";
  EXPECT_LT(heli->ExtraMove().Magnitude(), 0.5f) << "the push decays";
}

}  // namespace
