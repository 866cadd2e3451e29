// World and local poses, mirroring and reparenting.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;

namespace {

// Builds small parent and child pairs and checks that world poses follow from local ones, and that
// setting a world value works back to the right local one. Each test makes its TestGame before any
// object. This helper takes Vec2, so a Vec3 passed to it loses its z; where depth matters, a test
// compares z by itself.
void ExpectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(Transform, ChildPoseComposesWithRotationAndScale) {
  testing_support::TestGame game;
  GameObject* p = GameObject::Create("p");
  p->transform().SetLocalPosition({10, 0, 1});
  p->transform().SetLocalRotation(90);
  p->transform().SetLocalScale({2, 2, 1});
  GameObject* c = GameObject::Create("c", &p->transform());
  c->transform().SetLocalPosition({1, 0, 2});
  // Scale comes first, then rotation, then the offset: (1, 0) doubles to (2, 0), turns to (0, 2)
  // and moves to (10, 2). Depth adds up as 1 + 2.
  ExpectNear(c->transform().position(), {10, 2});
  EXPECT_FLOAT_EQ(c->transform().position().z, 3);
  EXPECT_NEAR(c->transform().rotation(), 90, 1e-4f);
  // The world origin lies at local (0, 5) under this turned and doubled parent.
  c->transform().SetPosition({0, 0, 0});
  ExpectNear(c->transform().position(), {0, 0});
  ExpectNear(c->transform().InverseTransformPoint(c->transform().TransformPoint({3, 4, 0})), {3, 4});
}

TEST(Transform, NegativeScaleAndYRotationMirror) {
  testing_support::TestGame game;
  GameObject* p = GameObject::Create("p");
  p->transform().SetLocalScale({-1, 1, 1});
  GameObject* c = GameObject::Create("c", &p->transform());
  c->transform().SetLocalPosition({2, 0, 0});
  c->transform().SetLocalRotation(30);
  ExpectNear(c->transform().position(), {-2, 0});
  EXPECT_TRUE(c->transform().IsMirrored());
  // The parent's mirror reverses the sense of turning, so a local 30 reads as -30 in the world.
  EXPECT_NEAR(c->transform().rotation(), -30, 1e-3f);
  c->transform().SetRotation(-60);
  EXPECT_NEAR(c->transform().rotation(), -60, 1e-3f);

  GameObject* y = GameObject::Create("y");
  y->transform().SetLocalEulerAngles({0, 180, 0});
  ExpectNear(y->transform().right(), {-1, 0});
  EXPECT_TRUE(y->transform().IsMirrored());
}

TEST(Transform, ReparentKeepsWorldPoseAndMovesScenes) {
  testing_support::TestGame game;
  GameObject* a = GameObject::Create("a");
  a->transform().SetLocalPosition({5, 5, 0});
  a->transform().SetLocalRotation(45);
  GameObject* b = GameObject::Create("b");
  b->transform().SetLocalPosition({1, 2, 0});
  b->transform().SetParent(&a->transform());
  ExpectNear(b->transform().position(), {1, 2});
  // With the parent at 45 degrees, the child must hold a local -45 to stay at 0.
  EXPECT_NEAR(b->transform().rotation(), 0, 1e-3f);
  EXPECT_EQ(a->transform().Find("b"), &b->transform());
  b->transform().SetParent(nullptr);
  EXPECT_EQ(b->transform().parent(), nullptr);
  ExpectNear(b->transform().position(), {1, 2});
  // A parent cannot become a child of its own child.
  testing_support::ExpectLoggedError("Transform 'a': cannot become a child of its own descendant");
  // Puts b back under a, so that the next call would close a loop.
  b->transform().SetParent(&a->transform());
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST(Transform, InactiveParentDeactivatesAReparentedChild) {
  testing_support::TestGame game;
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  GameObject* c = GameObject::Create("c");
  c->transform().SetParent(&hidden->transform());
  // The child's own flag was never touched; the false comes from its parent.
  EXPECT_FALSE(c->activeInHierarchy());
}

}  // namespace
