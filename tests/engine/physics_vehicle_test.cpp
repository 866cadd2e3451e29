// Wheeled bodies on a ground band: motors, suspension and mirroring.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestGame;

namespace {

// A valley: flat in the middle, 15-degree slopes rising on both sides, closed below like
// the battle's ground band.
GameObject* Valley() {
  GameObject* g = GameObject::Create("Ground");
  g->SetLayer(Layers::NameToLayer("Ground"));
  float h = 40 * std::tan(15 * Mathf::Deg2Rad);
  auto* poly = g->AddComponent<PolygonCollider2D>();
  poly->SetPath(0, {{-50, -5}, {-50, h}, {-10, 0}, {10, 0}, {50, h}, {50, -5}});
  poly->SetFriction(1);
  return g;
}

struct Vehicle {
  GameObject* root;
  std::vector<GameObject*> wheels;
  std::vector<WheelJoint2D*> joints;
};

// A chassis with two motorised wheels as children, mirrored like the tank body mirrors
// itself: a 180-degree turn about y and the joint anchors' x negated.
Vehicle MakeVehicle(Vec2 at, bool mirrored, float motorSpeed) {
  Vehicle v;
  v.root = Body("Chassis", at, "PlayerTank");
  if (mirrored) v.root->transform().SetLocalEulerAngles({0, 180, 0});
  v.root->GetComponent<Rigidbody2D>()->SetMass(5);
  auto* box = v.root->AddComponent<BoxCollider2D>();
  box->SetSize({3, 0.6f});
  box->SetOffset({0.5f, 0.2f});  // lopsided, so a wrong mirror shows
  for (float x : {-1.2f, 1.2f}) {
    GameObject* w = GameObject::Create("Wheel", &v.root->transform());
    w->SetLayer(Layers::NameToLayer("PlayerTank"));
    w->transform().SetLocalPosition({x, -0.7f, 0});
    w->AddComponent<Rigidbody2D>()->SetMass(1);
    Circle(w, 0.5f)->SetFriction(1);
    auto* j = v.root->AddComponent<WheelJoint2D>();
    j->SetConnectedBody(w->GetComponent<Rigidbody2D>());
    j->SetAnchor({mirrored ? -x : x, -0.7f});
    j->SetConnectedAnchor({0, 0});
    j->SetSuspension({4, 0.7f, 90});
    j->SetMotor({motorSpeed, 60});
    v.wheels.push_back(w);
    v.joints.push_back(j);
  }
  return v;
}

TEST(PhysicsVehicle, MotorClimbsTheSlopeAndAMirroredCopyDrivesTheOtherWay) {
  TestGame game;
  Valley();
  // The same motor sense in the world: negative drives toward +x, positive toward -x.
  Vehicle right = MakeVehicle({0, 1.3f}, false, -720);
  Vehicle left = MakeVehicle({0, 1.3f}, true, 720);
  game.RunSeconds(5);

  for (Vehicle* v : {&right, &left}) {
    auto* rb = v->root->GetComponent<Rigidbody2D>();
    ASSERT_TRUE(Finite(rb->position()));
    for (size_t i = 0; i < v->wheels.size(); ++i) {
      auto* wheel = v->wheels[i]->GetComponent<Rigidbody2D>();
      // Still on its axle, and the transform shows the body's pose.
      EXPECT_LT(Vec2::Distance(wheel->position(), rb->position()), 2.0f);
      EXPECT_LT(Vec2::Distance(v->wheels[i]->transform().position(), wheel->position()), 1e-3f);
      EXPECT_NEAR(Mathf::DeltaAngle(v->wheels[i]->transform().rotation(), wheel->rotation()), 0, 0.05f);
      EXPECT_TRUE(v->joints[i]->IsBuilt());
    }
  }
  Vec2 r = right.root->GetComponent<Rigidbody2D>()->position();
  Vec2 l = left.root->GetComponent<Rigidbody2D>()->position();
  EXPECT_GT(r.x, 16);
  EXPECT_GT(r.y, 2);  // up the right slope
  EXPECT_LT(l.x, -16);
  EXPECT_GT(l.y, 2);  // up the left slope
  EXPECT_NEAR(r.x, -l.x, 3);
}

TEST(PhysicsVehicle, MirroredChassisShapeIsMirroredInTheWorld) {
  TestGame game;
  GameObject* plain = Body("Plain", {0, 20});
  GameObject* flipped = Body("Flipped", {10, 20});
  flipped->transform().SetLocalScale({-1, 1, 1});
  for (GameObject* g : {plain, flipped}) {
    g->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    auto* box = g->AddComponent<BoxCollider2D>();
    box->SetSize({1, 1});
    box->SetOffset({2, 0});
  }
  EXPECT_TRUE(plain->GetComponent<BoxCollider2D>()->OverlapPoint({2, 20}));
  EXPECT_FALSE(plain->GetComponent<BoxCollider2D>()->OverlapPoint({-2, 20}));
  EXPECT_TRUE(flipped->GetComponent<BoxCollider2D>()->OverlapPoint({8, 20}));
  EXPECT_FALSE(flipped->GetComponent<BoxCollider2D>()->OverlapPoint({12, 20}));
}

TEST(PhysicsVehicle, SuspensionIsSetCheaplyAndMotorSpeedIsInDegreesPerSecond) {
  TestGame game;
  GameObject* axle = Body("Axle", {0, 5});
  axle->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  GameObject* wheel = Body("Wheel", {0, 5});
  wheel->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  Circle(wheel, 0.5f);
  auto* j = axle->AddComponent<WheelJoint2D>();
  j->SetConnectedBody(wheel->GetComponent<Rigidbody2D>());
  j->SetMotor({90, 1000});
  game.RunSeconds(1);
  EXPECT_NEAR(wheel->GetComponent<Rigidbody2D>()->angularVelocity(), 90, 1);
  EXPECT_NEAR(j->jointSpeed(), 90, 1);
}

}  // namespace
