// The track band of a small ring: its points, texture coordinates and triangles, a
// scroll that follows the wheel speed, and buffers reused from frame to frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "vehicles/chain.h"

namespace {

struct Ring {
  engine::GameObject* track;
  Chain* chain;
  ChainWayPoint *a, *b;
};

// Two way points one unit apart: a at the origin with angles 0 and 90, b at (1, 0) with
// angle 180, both of radius 0.5. The list is a, b, a again: P = 2 + 1 + 2 = 5.
Ring MakeRing() {
  Ring r{};
  r.track = engine::GameObject::Create("Track");
  auto* chainObject = engine::GameObject::Create("Chain", &r.track->transform());
  chainObject->AddComponent<engine::MeshFilter>();
  r.chain = chainObject->AddComponent<Chain>();
  r.a = engine::GameObject::Create("A", &r.track->transform())->AddComponent<ChainWayPoint>();
  r.a->pointAngles = {0, 90};
  r.a->offset = 0.5f;
  r.b = engine::GameObject::Create("B", &r.track->transform())->AddComponent<ChainWayPoint>();
  r.b->transform().SetLocalPosition({1, 0, 0});
  r.b->pointAngles = {180};
  r.b->offset = 0.5f;
  r.chain->CollectWayPoints();
  return r;
}

void ExpectNear(engine::Vec3 a, engine::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST(ChainMesh, SmallRingHasInnerAndOuterEdgesAndClosingTriangles) {
  testing_support::TestGame game;
  Ring r = MakeRing();
  ASSERT_EQ(r.chain->chainWayPoints.size(), 3u);
  EXPECT_EQ(r.chain->pointCount(), 5);
  r.chain->Rebuild(0);
  const int P = 5;
  ASSERT_EQ(r.chain->vertices.size(), 2u * P);
  ASSERT_EQ(r.chain->indices.size(), 6u * P);
  ExpectNear(r.chain->vertices[0], {0, 0.5f, 0});    // a, straight up
  ExpectNear(r.chain->vertices[1], {0.5f, 0, 0});    // a, toward +x
  ExpectNear(r.chain->vertices[2], {1, -0.5f, 0});   // b, straight down
  ExpectNear(r.chain->vertices[3], {0, 0.5f, 0});    // a repeated
  ExpectNear(r.chain->vertices[P + 0], {0, 0.65f, 0});  // outer: radius + size
  ExpectNear(r.chain->vertices[P + 2], {1, -0.65f, 0});
  // u walks the outer edge: tiling x the distance between outer points.
  float d01 = engine::Vec2::Distance(r.chain->vertices[P], r.chain->vertices[P + 1]);
  EXPECT_NEAR(r.chain->uvs[1].x - r.chain->uvs[0].x, Chain::tiling * d01, 1e-4f);
  EXPECT_EQ(r.chain->uvs[1].y, 0);
  EXPECT_EQ(r.chain->uvs[P + 1].y, 1);
  EXPECT_EQ(r.chain->uvs[P + 1].x, r.chain->uvs[1].x);
  std::vector<int> first(r.chain->indices.begin(), r.chain->indices.begin() + 6);
  EXPECT_EQ(first, (std::vector<int>{0, 5, 1, 5, 6, 1}));
  for (int k = 6 * (P - 1); k < 6 * P; ++k) EXPECT_EQ(r.chain->indices[k], 0) << "the last six stay 0";
  const engine::Mesh& mesh = *r.chain->GetComponent<engine::MeshFilter>()->sharedMesh;
  EXPECT_EQ(mesh.vertices().size(), 10u);
  EXPECT_EQ(mesh.triangles().size(), 30u);
  EXPECT_FLOAT_EQ(r.chain->transform().position().z, -0.5f);
}

TEST(ChainMesh, ScrollFollowsTheWheelSpeedAndBuffersAreReused) {
  testing_support::TestGame game;
  Ring r = MakeRing();
  r.chain->Rebuild(0);
  const engine::Vec3* buffer = r.chain->vertices.data();
  float u0 = r.chain->uvs[0].x;
  r.chain->wheelSpeed = 100;
  r.chain->Rebuild(0.1f);
  EXPECT_GT(r.chain->uvs[0].x, u0) << "a positive wheel speed raises u";
  EXPECT_NEAR(r.chain->offset, -Chain::size * 100 * 0.1f, 1e-5f);
  float u1 = r.chain->uvs[0].x;
  r.chain->wheelSpeed = -100;
  r.chain->Rebuild(0.1f);
  EXPECT_LT(r.chain->uvs[0].x, u1);
  r.chain->wheelSpeed = 0;
  float u2 = r.chain->uvs[0].x;
  r.chain->Rebuild(0.1f);
  EXPECT_EQ(r.chain->uvs[0].x, u2);
  EXPECT_EQ(r.chain->vertices.data(), buffer) << "no new buffer from frame to frame";
}

TEST(ChainMesh, BuffersFollowAChangedWayPointCountOnTheNextEnable) {
  testing_support::TestGame game;
  Ring r = MakeRing();
  auto* c = engine::GameObject::Create("C", &r.track->transform())->AddComponent<ChainWayPoint>();
  c->pointAngles = {200, 220, 240};
  r.chain->gameObject().SetActive(false);
  r.chain->gameObject().SetActive(true);
  EXPECT_EQ(r.chain->pointCount(), 8);
  EXPECT_EQ(r.chain->vertices.size(), 16u);
  r.chain->Rebuild(0);  // every point written, no read past the buffers
  EXPECT_EQ(r.chain->indices.size(), 48u);
}

}  // namespace
