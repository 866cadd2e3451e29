// Binding input sources: a source's move and shoot events reach the vehicle, and a
// source registered twice still reaches it once per event.
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "vehicles/vehicle.h"

namespace {

// The shape of an input source as the vehicle binds it.
class FakeSource : public engine::Component {
 public:
  engine::Event<void(float)> OnMove;
  engine::Event<engine::GameObject*(bool)> OnShoot;
  engine::Event<engine::Routine()> OnUseBooster;
  int boostersOffered = 0;
  // Counts the calls, which shows how many times a registration really ran even when no handler
  // was added.
  void SetBooster(const Booster&) { ++boostersOffered; }
};

TEST(RegisterController, ASecondRegistrationOfOneSourceDoesNotDoubleItsMoves) {
  testing_support::TestGame game({.frameStep = 0.1});
  Vehicle* v = engine::GameObject::Create("V")->AddComponent<Vehicle>();
  TankProgression::Stats stats;
  stats.health = 10;
  stats.acceleration = 10;
  // Far above the speed reached here, so the limit does not hide a doubled step.
  stats.maxSpeed = 100;
  v->SetStats(stats);
  auto* source = engine::GameObject::Create("Input")->AddComponent<FakeSource>();
  v->RegisterController(*source);
  v->RegisterController(*source);
  EXPECT_EQ(source->OnMove.Count(), 1u);
  EXPECT_EQ(source->OnShoot.Count(), 1u);
  EXPECT_EQ(source->OnUseBooster.Count(), 1u);
  // One frame runs first so that the 0.1 s step is in force when the event is raised. A handler
  // bound twice would give a speed of 2 instead of 1.
  game.RunFrames(1);
  source->OnMove(1);
  EXPECT_NEAR(v->Speed, 1, 1e-4f) << "one driving step of 10 x 0.1";
  source->OnShoot(true);
  EXPECT_FLOAT_EQ(v->ReloadTime, 0.15f) << "one cannon shot";
  // Only the handlers are kept single; the booster is offered again at each registration.
  EXPECT_EQ(source->boostersOffered, 2);
}

TEST(RegisterController, ASourceThatDroppedItsHandlersCanBeBoundAgain) {
  testing_support::TestGame game;
  Vehicle* v = engine::GameObject::Create("V")->AddComponent<Vehicle>();
  auto* source = engine::GameObject::Create("Input")->AddComponent<FakeSource>();
  v->RegisterController(*source);
  // The source empties its events without telling the vehicle. A vehicle that merely remembered
  // having met this source would skip the second binding and leave the counts at 0.
  source->OnMove.Clear();
  source->OnShoot.Clear();
  source->OnUseBooster.Clear();
  v->RegisterController(*source);
  EXPECT_EQ(source->OnMove.Count(), 1u);
}

// Registering the second source must not unbind the first: both still hold one move handler
// afterwards.
TEST(RegisterController, TwoSourcesBothDriveTheVehicle) {
  testing_support::TestGame game;
  Vehicle* v = engine::GameObject::Create("V")->AddComponent<Vehicle>();
  auto* a = engine::GameObject::Create("A")->AddComponent<FakeSource>();
  auto* b = engine::GameObject::Create("B")->AddComponent<FakeSource>();
  v->RegisterController(*a);
  v->RegisterController(*b);
  EXPECT_EQ(a->OnMove.Count(), 1u);
  EXPECT_EQ(b->OnMove.Count(), 1u);
}

}  // namespace
