/*
 * Builds a bare level with a ground mesh, a middle-ground mesh and a collider, and checks what
 * TankGame writes into them from its height function. UpdateGroundMesh lays out two vertices per
 * column, surface and bottom, and UpdateEnvironment decides when the view has moved far enough to
 * build again. Tests that build the mesh call Settings first, since it sizes the buffers. The last
 * test uses the same hill to check the samples and extremes taken for the AI between the two
 * blockers.
 */
#include "battle/level/theme.h"
#include "engine/physics/collider2d.h"
#include "engine/render/renderer.h"
#include "tests/battle/battle_test_support.h"

namespace {

using battle_test::BattleTest;

class GroundBand : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    engine::GameObject* level = engine::GameObject::Create("Level");
    themeComponent = level->AddComponent<Theme>();
    engine::GameObject* ground = engine::GameObject::Create("Ground", &level->transform());
    themeComponent->groundMesh = ground->AddComponent<engine::MeshFilter>();
    themeComponent->groundCollider = ground->AddComponent<engine::PolygonCollider2D>();
    engine::GameObject* middle = engine::GameObject::Create("MiddleGround", &level->transform());
    themeComponent->middleGroundMesh = middle->AddComponent<engine::MeshFilter>();
    tankGame->theme = themeComponent;
    // One sine hill that is flat up to x 5 (0.5 / 0.1) and swings by 3 units after it.
    Variables::Hill hill;
    hill.mode = Variables::Hill::Mode::Sin;
    hill.frequency = 0.1f;
    hill.amplitude = 3;
    hill.pow = 1;
    OnlyHill(hill);
  }
  // The settings and the buffers must agree on the precision, so the two are changed together.
  void Settings(float width, float depth, int refresh, int precision) {
    tankGame->groundGenerationSettings = {width, depth, refresh, precision};
    tankGame->AllocateGroundBuffers(precision);
  }
  Theme* themeComponent = nullptr;
};

TEST_F(GroundBand, MeshIndexAndColliderCounts) {
  struct Case {
    int precision;
  };
  // Two columns are the smallest band: one quad with 4 vertices, 6 indices and 4 collider points.
  // Forty columns give 80 vertices, 39 x 6 = 234 indices and 42 points.
  for (Case c : {Case{2}, Case{40}, Case{360}}) {
    Settings(60, 20, 8, c.precision);
    tankGame->UpdateGroundMesh(30);
    const engine::Mesh& ground = *themeComponent->groundMesh->sharedMesh;
    const engine::Mesh& middle = *themeComponent->middleGroundMesh->sharedMesh;
    size_t p = static_cast<size_t>(c.precision);
    EXPECT_EQ(ground.vertices().size(), 2 * p);
    EXPECT_EQ(ground.triangles().size(), 6 * p - 6);
    EXPECT_EQ(ground.uv().size(), 2 * p);
    EXPECT_EQ(middle.vertices().size(), 2 * p);
    EXPECT_EQ(middle.triangles(), ground.triangles());
    // One point per surface column plus the two bottom corners that close the shape.
    EXPECT_EQ(themeComponent->groundCollider->points().size(), p + 2);
  }
}

TEST_F(GroundBand, BandFollowsTheSurfaceAndClosesBelowIt) {
  Settings(60, 20, 8, 40);
  tankGame->UpdateGroundMesh(30);
  // Columns are stored in pairs, even indices on the surface and odd ones at the bottom, so 40
  // columns end with the bottom vertex 79.
  const auto& v = tankGame->groundVertices;
  const auto& path = tankGame->groundColliderVertices;
  EXPECT_FLOAT_EQ(v[0].x, 0);             // x0 - W / 2
  EXPECT_FLOAT_EQ(v[2].x, 1.5f);          // one column of W / P
  EXPECT_FLOAT_EQ(v[0].y, tankGame->GetGroundHeight(0, false));
  EXPECT_FLOAT_EQ(v[1].y, v[0].y - 20);   // the band's depth
  // The middle ground starts 0.4 below the surface, and its texture coordinate drops by the same
  // share of the depth: 1 - 0.4 / 20 = 0.98.
  EXPECT_FLOAT_EQ(tankGame->middleGroundMaskVertices[0].y, v[0].y - 0.4f);
  EXPECT_FLOAT_EQ(tankGame->middleGroundUvs[0].y, 1 - 0.4f / 20);
  EXPECT_FLOAT_EQ(tankGame->groundUvs[2].x, 1.5f);  // u is the world x
  // Triangles of the first quad, and a closed path bottom-left, surface, bottom-right.
  std::vector<int> first(tankGame->groundIndices.begin(), tankGame->groundIndices.begin() + 6);
  EXPECT_EQ(first, (std::vector<int>{0, 2, 1, 2, 3, 1}));
  EXPECT_EQ(path.front(), engine::Vec2(v[1].x, v[1].y));
  EXPECT_EQ(path[1], engine::Vec2(v[0].x, v[0].y));
  EXPECT_EQ(path.back(), engine::Vec2(v[79].x, v[79].y));
  EXPECT_FLOAT_EQ(tankGame->previousGroundMeshBuiltAtOffset, 30);
}

TEST_F(GroundBand, RebuiltOnlyAfterTheRefreshDistance) {
  Settings(60, 20, 8, 40);  // refresh after 60 / 40 x 8 = 12 units
  tankGame->cameraContainer = &engine::GameObject::Create("Cameras")->transform();
  tankGame->UpdateGroundMesh(30);  // PvE: the view is 30 ahead of the camera container at 0
  struct Step {
    float cameraX;
    float builtAt;
  };
  // The view is the camera's x + 30, measured from the last build. 41.9 is 11.9 away from 30 and
  // keeps the mesh; 42.1 rebuilds it; 50 is only 7.9 further on; 29 is 13.1 behind, so driving
  // back rebuilds as well.
  const Step steps[] = {{11.9f, 30}, {12.1f, 42.1f}, {20, 42.1f}, {-1, 29}};
  for (const Step& s : steps) {
    tankGame->cameraContainer->SetLocalPosition({s.cameraX, 0, 0});
    tankGame->UpdateEnvironment();
    EXPECT_FLOAT_EQ(tankGame->previousGroundMeshBuiltAtOffset, s.builtAt) << s.cameraX;
  }
  // The view jumps to 130, far beyond the 12 units, so only the missing theme can hold the build
  // back.
  tankGame->theme.Reset();  // no theme: nothing is built
  tankGame->cameraContainer->SetLocalPosition({100, 0, 0});
  tankGame->UpdateEnvironment();
  EXPECT_FLOAT_EQ(tankGame->previousGroundMeshBuiltAtOffset, 29);
}

TEST_F(GroundBand, AiSamplesBetweenTheBlockers) {
  engine::GameObject* back = engine::GameObject::Create("Back", &object->transform());
  engine::GameObject* front = engine::GameObject::Create("Front", &object->transform());
  back->transform().SetLocalPosition({-5, 0, 0});
  front->transform().SetLocalPosition({15, 0, 0});
  tankGame->backBlockerContainer = &back->transform();
  tankGame->frontBlockerContainer = &front->transform();
  tankGame->InitAiSamplePoints();
  const size_t n = 80;  // 20 units, 4 samples a unit
  ASSERT_EQ(tankGame->aiSamplePoints.size(), n);
  // A derivative belongs to a pair of neighbouring samples, hence one fewer than the samples.
  EXPECT_EQ(tankGame->aiSampleDerivatives.size(), n - 1);
  EXPECT_FLOAT_EQ(tankGame->aiSamplePoints.front().x, 15);  // from the front blocker backwards
  EXPECT_FLOAT_EQ(tankGame->aiSamplePoints[1].x, 14.75f);
  // Flat up to x 5 (0.5 / frequency), then the sine falls to a trough at u = 5.5 (x 10)
  // and rises again: one minimum, and the flat start is a plateau, not a maximum.
  EXPECT_TRUE(tankGame->aiSamplePointMaxima.empty());
  ASSERT_EQ(tankGame->aiSamplePointMinima.size(), 1u);
  // Samples lie 0.25 apart, so the tolerance lets the minimum fall on a direct neighbour of the
  // trough.
  EXPECT_NEAR(tankGame->aiSamplePointMinima[0].x, 10, 0.3f);
  // A flat ground has plateaus only: no maxima or minima at all.
  catalogue->levels[0].hills.clear();
  // The changed catalogue has to be installed before the samples are taken again. This second run
  // must replace the old lists: the size stays 80 and the earlier minimum disappears.
  Install();
  tankGame->InitAiSamplePoints();
  EXPECT_EQ(tankGame->aiSamplePoints.size(), n);
  EXPECT_TRUE(tankGame->aiSamplePointMaxima.empty());
  EXPECT_TRUE(tankGame->aiSamplePointMinima.empty());
  EXPECT_TRUE(tankGame->aiSamplePointMaximaDerivatives.empty());
  EXPECT_TRUE(tankGame->aiSamplePointMinimaDerivatives.empty());
}

}  // namespace
