/*
 * Builds a tank's track band as a mesh that follows rings of points. CollectWayPoints gathers the
 * rings and sizes the shared buffers; Rebuild then refills those buffers each frame and hands them
 * to the mesh filter. Flip changes only the way points, so its result shows at the next Rebuild.
 */
#include "vehicles/chain.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"

engine::Vec3 ChainWayPoint::GetInnerCoordinates(int i) const { return GetOuterCoordinates(i, 0); }

// Sine goes to x and cosine to y, so 0 degrees is up: an angle of 90 with offset 0.15 and length
// 0.15 lies 0.3 to the right. The index is not checked and must be within pointAngles.
engine::Vec3 ChainWayPoint::GetOuterCoordinates(int i, float length) const {
  float a = pointAngles[static_cast<size_t>(i)] * engine::Mathf::Deg2Rad;
  float r = offset + length;
  return transform().localPosition() + engine::Vec3{std::sin(a) * r, std::cos(a) * r, 0};
}

void ChainWayPoint::Register() {
  engine::ComponentRegistry::Register<ChainWayPoint>("ChainWayPoint")
      .Field("pointAngles", &ChainWayPoint::pointAngles)
      .Field("offset", &ChainWayPoint::offset);
}

void Chain::OnEnable() { CollectWayPoints(); }

void Chain::CollectWayPoints() {
  chainWayPoints.clear();
  engine::Transform* parent = transform().parent();
  if (parent) {
    std::vector<ChainWayPoint*> found;
    for (int i = 0; i < parent->childCount(); ++i) {
      engine::GameObject& sibling = parent->GetChild(i)->gameObject();
      sibling.GetComponentsInChildren<ChainWayPoint>(found, false);
    }
    for (ChainWayPoint* w : found) chainWayPoints.emplace_back(w);
    // The repeated ring adds its points again: rings of 3 and 2 points make 3 + 2 + 3 = 8.
    if (!found.empty()) chainWayPoints.emplace_back(found.front());
  }
  int points = 0;
  for (auto& w : chainWayPoints) points += static_cast<int>(w->pointAngles.size());
  // Sized when first collected and whenever the point count changes; reused otherwise.
  if (points != pointCount_ || vertices.empty()) {
    pointCount_ = points;
    vertices.assign(2 * static_cast<size_t>(points), {});
    uvs.assign(2 * static_cast<size_t>(points), {});
    // Six indices per point is one quad more than the band needs; the last six stay 0 and form
    // triangles without area.
    indices.assign(6 * static_cast<size_t>(points), 0);
  }
}

void Chain::Update() { Rebuild(engine::Time::deltaTime()); }

void Chain::Rebuild(float dt) {
  // Tries again when no way points were found on enabling.
  if (chainWayPoints.empty()) CollectWayPoints();
  if (pointCount_ == 0) return;
  engine::Vec3 world = transform().position();
  transform().SetPosition({world.x, world.y, -0.5f});
  offset -= size * wheelSpeed * dt;

  const int P = pointCount_;
  int k = 0;
  float u = 0;
  for (auto& handle : chainWayPoints) {
    const ChainWayPoint* w = handle.Get();
    if (!w) continue;
    // The limit on k protects the buffers if a ring has gained angles since they were sized.
    for (int i = 0; i < static_cast<int>(w->pointAngles.size()) && k < P; ++i, ++k) {
      // Inner points fill the first P slots and outer points the next P, so k and P + k face each
      // other across the band.
      vertices[k] = w->GetInnerCoordinates(i);
      vertices[P + k] = w->GetOuterCoordinates(i, size);
      if (k == 0) u = -(size * offset);
      else u += tiling * engine::Vec2::Distance(vertices[P + k], vertices[P + k - 1]);
      uvs[k] = {u, 0};
      uvs[P + k] = {u, 1};
    }
  }
  // P points bound P - 1 quads, each split into two triangles along the diagonal from P + j to j +
  // 1.
  for (int j = 0; j + 1 < P; ++j) {
    int* t = &indices[6 * static_cast<size_t>(j)];
    t[0] = j;
    t[1] = P + j;
    t[2] = j + 1;
    t[3] = P + j;
    t[4] = P + j + 1;
    t[5] = j + 1;
  }
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
  engine::Mesh& mesh = filter->mesh();
  mesh.Clear();
  mesh.AssignVertices(vertices);
  mesh.AssignTriangles(indices);
  mesh.AssignUVs(uvs);
}

void Chain::Flip() {
  // The last entry is the first ring again; mirroring it twice would undo the flip.
  for (size_t i = 0; i + 1 < chainWayPoints.size(); ++i) {
    ChainWayPoint* w = chainWayPoints[i].Get();
    if (!w) continue;
    engine::Vec3 p = w->transform().localPosition();
    w->transform().SetLocalPosition({-p.x, p.y, p.z});
    for (float& a : w->pointAngles) a = -a;
  }
}

void Chain::Register() { engine::ComponentRegistry::Register<Chain>("Chain"); }
