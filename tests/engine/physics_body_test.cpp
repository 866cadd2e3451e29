// Rigid bodies: refused values, kinematic moves, transforms, scale and joints.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/engine/physics_test_util.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestGame;

namespace {

// Puts rigid bodies into a small world, runs it for a set time and checks where they end up,
// within a tolerance. Each test makes its own TestGame before the first object, since the builders
// and the physics calls work on the running game. Changes to a body, transform or joint are
// followed by frames or seconds of simulation before their effect is read. Most expected positions
// follow from the sizes and the starting places given in the test.
TEST(PhysicsBody, NonFiniteValuesAreRefusedAndTheWorldStaysFinite) {
  testing_support::ExpectLoggedError("Rigidbody2D 'Ball': refused");
  testing_support::ExpectLoggedError("Physics2D::SetGravity: refused a gravity that is not finite");
  TestGame game;
  StaticBox("Floor", {0, -1}, {20, 1});
  GameObject* g = Body("Ball", {0, 1});
  Circle(g, 0.5f);
  auto* rb = g->GetComponent<Rigidbody2D>();
  float nan = std::nanf("");
  float inf = Mathf::Infinity;
  // Each entry passes a value that is not finite through a different call or force mode, so a
  // check left out of one setter shows up by itself.
  std::function<void()> calls[] = {
      [&] { rb->AddForce({nan, 0}, ForceMode2D::Impulse); },
      [&] { rb->AddForce({0, inf}); },
      [&] { rb->AddForceAtPosition({1, 0}, {nan, 0}, ForceMode2D::Impulse); },
      [&] { rb->AddTorque(nan, ForceMode2D::Impulse); },
      [&] { rb->SetVelocity({inf, 0}); },
      [&] { rb->SetAngularVelocity(nan); },
      [&] { rb->SetPosition({nan, nan}); },
      [&] { rb->MovePosition({0, -inf}); },
      [&] { rb->SetMass(nan); },
      [&] { rb->SetGravityScale(inf); },
      [&] { Physics2D::SetGravity({0, nan}); },
  };
  Log::SetStderr(false);
  for (auto& call : calls) {
    // A new capture for each call, so the count below belongs to that call alone.
    LogCapture capture;
    call();
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  }
  Log::SetStderr(true);
  game.RunSeconds(1);
  EXPECT_TRUE(Finite(rb->position()));
  EXPECT_TRUE(Finite(rb->velocity()));
  EXPECT_TRUE(std::isfinite(rb->angularVelocity()));
  // The floor is 1 high and centred at -1, so its top is at -0.5 and a ball of radius 0.5 rests at
  // 0. The fall of 1 takes about 0.45 s, so one second is enough.
  EXPECT_NEAR(rb->position().y, 0, 0.05f);
  EXPECT_FLOAT_EQ(Physics2D::gravity().y, -9.81f);
}

TEST(PhysicsBody, KinematicMoveArrivesInOneStepAndPushes) {
  TestGame game;
  GameObject* k = Body("Walker", {0, 0});
  auto* rb = k->GetComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  k->AddComponent<BoxCollider2D>();
  GameObject* crate = Body("Crate", {1.2f, 0});
  crate->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  crate->AddComponent<BoxCollider2D>();
  rb->MovePosition({0.5f, 0});
  rb->MoveRotation(10);
  game.RunFrames(2);  // the first physics step falls in the second frame
  EXPECT_NEAR(rb->position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(rb->rotation(), 10, 1e-3f);
  // The transform must follow the body, not only the body's own position.
  EXPECT_NEAR(k->transform().position().x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(rb->velocity().x, 0);  // the move does not keep the body going
  game.RunFrames(10);
  // The crate has no gravity and was given no speed, so movement along x can only come from the
  // walker's push.
  EXPECT_GT(crate->GetComponent<Rigidbody2D>()->velocity().x, 0);
}

TEST(PhysicsBody, MovingTheTransformTeleportsTheBodyAndItsChildBodies) {
  TestGame game;
  GameObject* holder = GameObject::Create("Slider");
  GameObject* tank = Body("Tank", {0, 0}, "Default", &holder->transform());
  tank->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  Circle(tank, 0.5f);
  game.RunFrames(3);
  // Only the parent moves, and it has no body of its own. The tank's body must still be carried to
  // the new world position, where queries have to find its collider as well.
  holder->transform().SetPosition({10, 0, 0});
  game.RunFrames(3);
  EXPECT_NEAR(tank->GetComponent<Rigidbody2D>()->position().x, 10, 1e-3f);
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), tank->GetComponent<CircleCollider2D>());
}

TEST(PhysicsBody, ColliderFollowsScaleWithoutLosingItsTrigger) {
  TestGame game;
  GameObject* ring = GameObject::Create("Ring");
  auto* c = Circle(ring, 1);
  c->SetTrigger(true);
  ring->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* tank = Body("Tank", {3, 0});
  tank->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  Circle(tank, 0.5f);
  game.RunFrames(3);
  // The ring reaches x = 1 and the tank starts at 3 - 0.5 = 2.5, so they are apart until the scale
  // of 3 takes the ring's radius to 3.
  EXPECT_FALSE(c->IsTouching(*tank->GetComponent<CircleCollider2D>()));
  ring->transform().SetLocalScale({3, 3, 1});
  game.RunFrames(3);
  EXPECT_TRUE(c->IsTouching(*tank->GetComponent<CircleCollider2D>()));
  EXPECT_TRUE(c->OverlapPoint({2.9f, 0}));
  ring->transform().SetLocalScale({0, 0, 1});  // no size: no shape, and no crash
  game.RunFrames(2);
  EXPECT_FALSE(c->HasShape());
  ring->transform().SetLocalScale({1, 1, 1});
  game.RunFrames(2);
  // The collider component outlives the loss of its shape and gets a new one when the scale is
  // usable again.
  EXPECT_TRUE(c->HasShape());
}

TEST(PhysicsBody, HingeLimitsStayOrderedWhenMirroredAndJointsCanBeDestroyed) {
  TestGame game;
  GameObject* base = Body("Base", {0, 0});
  base->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  GameObject* arm = Body("Arm", {1, 0});
  arm->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
  auto* hinge = base->AddComponent<HingeJoint2D>();
  hinge->SetConnectedBody(arm->GetComponent<Rigidbody2D>());
  hinge->SetUseLimits(true);
  hinge->SetLimits({10, 30});
  // The limits arrive with the larger value first. They must be taken as -30 to -10; the arm,
  // pulled down by gravity, then stops at -30.
  hinge->SetLimits({-10, -30});  // as a mirror negates both
  game.RunSeconds(2);
  EXPECT_NEAR(hinge->jointAngle(), -30, 2);  // hangs on the lower limit
  ASSERT_TRUE(hinge->IsBuilt());
  Destroy(hinge);
  game.RunSeconds(1);
  // At -30 degrees the arm's centre is only about 0.5 below the hinge, so a height under -2 is out
  // of reach unless the joint is really gone.
  EXPECT_LT(arm->GetComponent<Rigidbody2D>()->position().y, -2);  // falls free
}

TEST(PhysicsBody, NotSimulatedBodyTakesNoPartAndComesBack) {
  TestGame game;
  StaticBox("Floor", {0, -1}, {20, 1});
  GameObject* g = Body("Ball", {0, 1});
  Circle(g, 0.5f);
  auto* rb = g->GetComponent<Rigidbody2D>();
  rb->SetSimulated(false);
  // In half a second a simulated ball would fall 1.2 and already lie on the floor, so a height
  // still at 1 shows that gravity did not act.
  game.RunSeconds(0.5);
  EXPECT_NEAR(rb->position().y, 1, 1e-4f);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 1}), nullptr);
  rb->SetSimulated(true);
  game.RunSeconds(1);
  EXPECT_NEAR(rb->position().y, 0, 0.05f);
}

TEST(PhysicsBody, SpringJointPullsTowardItsRestLength) {
  TestGame game;
  GameObject* top = Body("Top", {0, 5});
  top->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  GameObject* weight = Body("Weight", {0, 3});
  Circle(weight, 0.2f);
  // No length is set: the spring takes the distance between the bodies, 5 - 3 = 2, as its rest
  // length.
  auto* spring = top->AddComponent<SpringJoint2D>();
  spring->SetConnectedBody(weight->GetComponent<Rigidbody2D>());
  spring->SetFrequency(3);
  spring->SetDampingRatio(1);
  game.RunSeconds(3);
  EXPECT_NEAR(spring->distance(), 2, 1e-3f);
  // Hangs a little below the rest length under gravity, and stays there.
  float y = weight->GetComponent<Rigidbody2D>()->position().y;
  EXPECT_LT(y, 3);
  // At 3 Hz the sag is about 9.81 / (2π · 3)² = 0.03, so 2.5 is a generous lower bound that still
  // catches a spring that gives way.
  EXPECT_GT(y, 2.5f);
}

}  // namespace
