// The driving integrator of Vehicle::SetMovement: acceleration up to maxSpeed, braking to
// exactly 0, and reversing through 0 without braking.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "vehicles/vehicle.h"

namespace {

struct DriveCase {
  const char* name;
  float startSpeed;
  float throttle;
  float seconds;
  float expected;  // speed at the end
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of DriveCase;
// a failing case is then printed by name instead of as raw bytes.
void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

class Driving : public ::testing::TestWithParam<DriveCase> {};

// Stats: acceleration 100, maxSpeed 50, brake 200 (per second); frames of 1/50 s.
TEST_P(Driving, SpeedAfterHoldingTheThrottle) {
  const DriveCase& c = GetParam();
  testing_support::TestGame game({.frameStep = 0.02});
  Vehicle* v = engine::GameObject::Create("V")->AddComponent<Vehicle>();
  TankProgression::Stats stats;
  stats.health = 100;
  stats.acceleration = 100;
  stats.maxSpeed = 50;
  stats.brake = 200;
  v->SetStats(stats);
  game.RunFrames(1);
  // Set after the first frame, so the case starts from exactly this speed whatever that frame did.
  v->Speed = c.startSpeed;
  // Adding 0.5 rounds to the nearest whole frame: 0.25 s is 12.5 frames and becomes 13, and the
  // last of them has only 2 units of speed left to brake.
  int frames = static_cast<int>(c.seconds / 0.02f + 0.5f);
  for (int i = 0; i < frames; ++i) {
    game.RunFrames(1);
    v->SetMovement(c.throttle);
  }
  EXPECT_NEAR(v->Speed, c.expected, 1e-3f);
  EXPECT_FLOAT_EQ(v->Movement, c.throttle);
}

// One frame changes the speed by 100 x 0.02 = 2 under throttle and by 200 x 0.02 = 4 when braking.
// Reversing from 50 for 0.6 s is therefore 30 steps of 2, ending at -10.
INSTANTIATE_TEST_SUITE_P(
    Integrator, Driving,
    ::testing::Values(DriveCase{"PartWayToTopSpeed", 0, 1, 0.2f, 20}, DriveCase{"ReachesTopSpeed", 0, 1, 0.5f, 50},
                      DriveCase{"StaysAtTopSpeed", 0, 1, 2, 50}, DriveCase{"ReverseThrottleReachesMinusTop", 0, -1, 2, -50},
                      DriveCase{"BrakesPartWay", 50, 0, 0.1f, 30}, DriveCase{"BrakesToExactlyZero", 50, 0, 0.25f, 0},
                      DriveCase{"StaysAtZeroAfterBraking", 50, 0, 1, 0},
                      DriveCase{"NegativeSpeedBrakesToZero", -50, 0, 1, 0},
                      DriveCase{"ReversesThroughZeroWithoutBraking", 50, -1, 0.5f, 0},
                      DriveCase{"ReversesToMinusTop", 50, -1, 1, -50},
                      DriveCase{"PastZeroByTheAccelerationOnly", 50, -1, 0.6f, -10}),
    [](const ::testing::TestParamInfo<DriveCase>& i) { return std::string(i.param.name); });

TEST(Driving, BrakingNeverCrossesZeroInOneLongFrame) {
  testing_support::TestGame game({.frameStep = 0.2});
  Vehicle* v = engine::GameObject::Create("V")->AddComponent<Vehicle>();
  TankProgression::Stats stats;
  stats.health = 100;
  stats.brake = 200;
  stats.maxSpeed = 50;
  v->SetStats(stats);
  // The braking step is taken from the frame time, so a 0.2 s frame has to pass before SetMovement
  // is called; both calls below then brake by up to 40.
  game.RunFrames(1);
  v->Speed = 10;  // 200 x 0.2 = 40 would overshoot to -30
  v->SetMovement(0);
  EXPECT_EQ(v->Speed, 0);
  v->Speed = -10;
  v->SetMovement(0);
  EXPECT_EQ(v->Speed, 0);
}

}  // namespace
