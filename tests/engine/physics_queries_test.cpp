// Ray, circle and point queries with layer masks.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics_test_util.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestGame;

namespace {

// Casts rays and circles along a row of four boxes and checks which are found, in what order and
// at what distance. SetUp places the boxes 3 apart on the x axis, each 1 wide, with Ground and
// Scrap layers mixed so that a mask can leave out the one in the middle. Tests turn hits into
// names to compare whole results, and work out distances from the box faces, half a unit before
// each centre. Some add a polygon or a ball of their own to the same world.
class PhysicsQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made farthest first, so the order found is not the order of distance.
    far = StaticBox("Far", {9, 0}, {1, 1}, "Ground");
    mid = StaticBox("Mid", {6, 0}, {1, 1}, "Scrap");
    near = StaticBox("Near", {3, 0}, {1, 1}, "Ground");
    under = StaticBox("Under", {0, 0}, {1, 1}, "Ground");  // holds the cast's origin
  }
  // Keeps the order of the hits, so comparing names also checks the sorting.
  static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject()->name());
    return out;
  }
  TestGame game;
  GameObject *far = nullptr, *mid = nullptr, *near = nullptr, *under = nullptr;
};

TEST_F(PhysicsQueries, CircleCastAllComesBackNearestFirstWithTheOverlappedShapeAtZero) {
  auto hits = Physics2D::CircleCastAll({0, 0}, 0.25f, {1, 0}, 20);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Under", "Near", "Mid", "Far"}));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_FLOAT_EQ(hits[0].distance, 0);
  // The near face is at 2.5, and a circle of radius 0.25 touches it when its centre has gone 2.25.
  // The point lies on the face, and the normal looks back at the caster.
  EXPECT_NEAR(hits[1].distance, 2.25f, 0.05f);
  EXPECT_NEAR(hits[1].point.x, 2.5f, 0.05f);
  EXPECT_NEAR(hits[1].normal.x, -1, 1e-3f);
  // The fraction is the distance over the cast's length: Far's face at 8.5 less the radius gives
  // 8.25 of 20.
  EXPECT_NEAR(hits[3].fraction, 8.25f / 20, 0.01f);

  uint32_t ground = Layers::GetMask({"Ground"});
  EXPECT_EQ(Names(Physics2D::CircleCastAll({0, 0}, 0.25f, {1, 0}, 20, ground)),
            (std::vector<std::string>{"Under", "Near", "Far"}));
  // The first hit of a cast that starts clear of everything.
  RaycastHit2D first = Physics2D::CircleCast({0, 2}, 0.5f, {3, -1}, 20, Layers::GetMask({"Scrap"}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first.gameObject()->name(), "Mid");
}

TEST_F(PhysicsQueries, ZeroLengthCircleCastFindsEverythingInTheCircle) {
  // The circle covers x from 3.3 to 5.7, which reaches Near's right edge at 3.5 and Mid's left
  // edge at 5.5 but neither of the outer boxes.
  auto hits = Physics2D::CircleCastAll({4.5f, 0}, 1.2f, {0, 0}, 0);
  std::vector<std::string> names = Names(hits);
  // With each distance at 0 there is no nearest hit, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Mid", "Near"}));
  for (auto& h : hits) EXPECT_FLOAT_EQ(h.distance, 0);
}

TEST_F(PhysicsQueries, RaysHitTheNearestOnTheMaskAndAllInOrder) {
  RaycastHit2D hit = Physics2D::Raycast({-5, 0}, {1, 0}, 100, Layers::GetMask({"Scrap"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject()->name(), "Mid");
  // From -5 to Mid's face at 5.5. Under and Near lie in the way but are not on the mask.
  EXPECT_NEAR(hit.distance, 10.5f, 0.01f);
  EXPECT_EQ(Names(Physics2D::RaycastAll({-5, 0}, {1, 0}, 100)),
            (std::vector<std::string>{"Under", "Near", "Mid", "Far"}));
  // A ray of length 4 stops at -1, just short of Under's face at -0.5.
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 4));
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 100, Layers::GetMask({"Flying"})));
  // Zero length: what sits at the point.
  RaycastHit2D at = Physics2D::Linecast({6.2f, 0.1f}, {6.2f, 0.1f});
  ASSERT_TRUE(at);
  EXPECT_EQ(at.gameObject()->name(), "Mid");
}

TEST_F(PhysicsQueries, PointAndCircleInsideTheGroundBandCount) {
  GameObject* band = GameObject::Create("Band");
  auto* poly = band->AddComponent<PolygonCollider2D>();
  std::vector<Vec2> path{{-20, -30}};
  // A wavy surface between -11 and -9 over a flat bottom at -30, so the outline is not convex and
  // has 43 points. Points deep inside must count as hits, not only those near the edge.
  for (int i = 0; i <= 40; ++i) path.push_back({static_cast<float>(i - 20), -10 + std::sin(static_cast<float>(i) * 0.3f)});
  path.push_back({20, -30});
  poly->SetPath(0, path);
  EXPECT_EQ(Physics2D::OverlapPoint({0, -20}), poly);
  EXPECT_EQ(Physics2D::OverlapPoint({0, -5}), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({0, -25}, 0.5f), poly);
  auto hits = Physics2D::CircleCastAll({0, -20}, 0.5f, {0, 1}, 5);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].gameObject(), band);
  EXPECT_FLOAT_EQ(hits[0].distance, 0);
  // Replaced at run time, with the same number of points: the ground moves down.
  for (auto& p : path) p.y -= 50;
  poly->SetPath(0, path);
  // No step runs between SetPath and the queries, so the new outline must be in use at once.
  EXPECT_EQ(Physics2D::OverlapPoint({0, -20}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0, -70}), poly);
  // Moved and turned upside down with its object: the queries find it where it stands.
  band->transform().SetPosition({100, 0, 0});
  band->transform().SetRotation(180);
  game.RunSeconds(0.1);
  EXPECT_EQ(Physics2D::OverlapPoint({0, -70}), nullptr);
  // Half a turn takes {0, -70} to {0, 70}, and the shift adds 100 to x. The band now lies between
  // about 60 and 80.
  EXPECT_EQ(Physics2D::OverlapPoint({100, 70}), poly);
  EXPECT_EQ(Physics2D::OverlapCircle({100, 75}, 0.5f), poly);
  EXPECT_EQ(Physics2D::OverlapPoint({100, -70}), nullptr);
}

TEST_F(PhysicsQueries, TouchingAndOverlapTestsUseTheMask) {
  // Near's top is at 0.5, so the ball starts exactly where it will rest.
  GameObject* ball = Body("Ball", {3, 1.0f});
  auto* c = Circle(ball, 0.5f);
  game.RunSeconds(0.5);
  EXPECT_TRUE(c->IsTouchingLayers(Layers::GetMask({"Ground"})));
  EXPECT_FALSE(c->IsTouchingLayers(Layers::GetMask({"Scrap"})));
  EXPECT_TRUE(c->IsTouching(*near->GetComponent<BoxCollider2D>()));
  EXPECT_FALSE(c->IsTouching(*mid->GetComponent<BoxCollider2D>()));
  Collider2D* found[4] = {};
  // The return value is the number of colliders written to found, which has room for four.
  EXPECT_EQ(Physics2D::OverlapCollider(*c, {Layers::GetMask({"Ground"}), false}, found), 1);
  EXPECT_EQ(found[0], near->GetComponent<BoxCollider2D>());
  ball->GetComponent<Rigidbody2D>()->SetSimulated(false);
  EXPECT_EQ(Physics2D::OverlapCollider(*c, {Layers::GetMask({"Ground"}), false}, found), 0)
      << "a body out of the simulation overlaps nothing";
}

TEST_F(PhysicsQueries, NonFiniteQueriesAreRefused) {
  testing_support::ExpectLoggedError("refused a query with a value that is not finite");
  LogCapture capture;
  Log::SetStderr(false);
  float nan = std::nanf("");
  // Each query takes its bad value in a different place, the origin, the radius or the point, and
  // must answer as if nothing was hit, with one error each.
  EXPECT_FALSE(Physics2D::Raycast({nan, 0}, {1, 0}));
  EXPECT_TRUE(Physics2D::CircleCastAll({0, 0}, nan, {1, 0}, 1).empty());
  EXPECT_EQ(Physics2D::OverlapPoint({0, Mathf::Infinity}), nullptr);
  Log::SetStderr(true);
  EXPECT_EQ(capture.Count(LogLevel::Error), 3);
}

}  // namespace
