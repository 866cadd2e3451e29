// The ground band around the view: the ground mesh (surface down to groundHeight below
// it), the middle-ground mask (the same band from 0.4 below the surface) and the closed
// collider path along the surface. The six buffers are sized once per level and refilled
// in place by every rebuild; the band is rebuilt only after the view has travelled
// groundRefreshInterval columns.
#include <cmath>

#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "core/player/player_data_manager.h"
#include "engine/physics/collider2d.h"
#include "engine/render/renderer.h"
#include "vehicles/tank_container.h"

namespace {

// Both the mask's vertices and its v coordinate use this depth, so the texture stays aligned with
// the lowered edge.
constexpr float kMaskDepth = 0.4f;  // the middle ground starts this far below the surface

void FillMesh(engine::MeshFilter* filter, const std::vector<engine::Vec3>& vertices, const std::vector<int>& indices,
              const std::vector<engine::Vec2>& uvs) {
  if (!filter) return;
  engine::Mesh& mesh = filter->mesh();
  mesh.Clear();
  mesh.SetVertices(vertices);
  mesh.SetTriangles(indices);
  mesh.SetUVs(uvs);
}

}  // namespace

// Sizes every buffer for p columns, at least two: two vertices per column, six indices for each of
// the p - 1 quads between columns, and p surface points plus two bottom corners for the collider.
// Four columns give 8 vertices, 18 indices and 6 collider points.
void TankGame::AllocateGroundBuffers(int precision) {
  size_t p = static_cast<size_t>(std::max(precision, 2));
  groundIndices.assign(6 * p - 6, 0);
  groundColliderVertices.assign(p + 2, {});
  groundVertices.assign(2 * p, {});
  middleGroundMaskVertices.assign(2 * p, {});
  groundUvs.assign(2 * p, {});
  middleGroundUvs.assign(2 * p, {});
}

void TankGame::UpdateGroundMesh(float x0) {
  Theme* t = theme.Get();
  if (!t) return;
  const float width = groundGenerationSettings.groundWidth;
  const float depth = groundGenerationSettings.groundHeight;
  // The column count comes from the buffer size, so nothing is built until AllocateGroundBuffers
  // has run.
  const int precision = static_cast<int>(groundVertices.size() / 2);
  if (precision < 2) return;
  for (int n = 0; n < precision; ++n) {
    // Dividing by precision leaves the last column one step short of the right edge: width 100
    // with 50 columns spans x0 - 50 to x0 + 48.
    float x = x0 - width / 2 + static_cast<float>(n) * width / static_cast<float>(precision);
    // Passing false bypasses cached heights, which are interpolated, yet still stores the exact
    // result when x lies in the cache window.
    float y = GetGroundHeight(x, false);
    size_t top = static_cast<size_t>(2 * n), bottom = top + 1;
    groundVertices[top] = {x, y, 0};
    groundVertices[bottom] = {x, y - depth, 0};
    groundColliderVertices[static_cast<size_t>(n) + 1] = {x, y};
    // u is x itself, so the texture stays fixed to the ground when the band is rebuilt elsewhere.
    groundUvs[top] = {x, 1};
    groundUvs[bottom] = {x, 0};
    middleGroundMaskVertices[top] = {x, y - kMaskDepth, 0};
    middleGroundMaskVertices[bottom] = groundVertices[bottom];
    // With depth 8 the mask's top edge gets v = 1 - 0.4 / 8 = 0.95; zero depth would divide by
    // zero.
    middleGroundUvs[top] = {x, depth != 0 ? 1 - kMaskDepth / depth : 1};
    middleGroundUvs[bottom] = {x, 0};
  }
  for (int j = 1; j < precision; ++j) {
    size_t at = static_cast<size_t>(6 * (j - 1));
    // Even vertices are on top, odd ones below: j = 1 gives triangles 0, 2, 1 and 2, 3, 1.
    int a = 2 * j - 2, b = 2 * j, c = 2 * j - 1, d = 2 * j + 1;
    groundIndices[at + 0] = a;
    groundIndices[at + 1] = b;
    groundIndices[at + 2] = c;
    groundIndices[at + 3] = b;
    groundIndices[at + 4] = d;
    groundIndices[at + 5] = c;
  }
  // The bottom corners bracket the surface points, so the path's closing edge runs along the
  // underside.
  groundColliderVertices.front() = groundVertices[1];
  groundColliderVertices.back() = groundVertices[static_cast<size_t>(2 * precision - 1)];
  previousGroundMeshBuiltAtOffset = x0;

  FillMesh(t->groundMesh.Get(), groundVertices, groundIndices, groundUvs);
  FillMesh(t->middleGroundMesh.Get(), middleGroundMaskVertices, groundIndices, middleGroundUvs);
  if (engine::PolygonCollider2D* collider = t->groundCollider.Get()) collider->SetPath(0, groundColliderVertices);
}

void TankGame::UpdateEnvironment() {
  if (!theme) return;
  float viewX = cameraContainer ? cameraContainer->localPosition().x : 0;
  if (PlayerAlive()) viewX = playerTankContainer->transform().localPosition().x;
  // Outside PvP the band is centred 30 units further toward +x, where enemies spawn.
  if (!PlayerDataManager::IsSelectedGameModePvP()) viewX += 30;
  ScrollBackgrounds();
  const auto& g = groundGenerationSettings;
  if (g.groundPrecision <= 0) return;
  // Width 100, 50 columns and an interval of 5 allow 10 units of travel before a rebuild.
  float refresh = g.groundWidth / static_cast<float>(g.groundPrecision) * static_cast<float>(g.groundRefreshInterval);
  if (std::fabs(viewX - previousGroundMeshBuiltAtOffset) > refresh) UpdateGroundMesh(viewX);
}

void TankGame::SetUvOffset(engine::GameObject* quad, engine::Vec2 offset) {
  if (!quad) return;
  if (auto* renderer = quad->GetComponent<engine::MeshRenderer>()) renderer->material().mainTextureOffset = offset;
}
