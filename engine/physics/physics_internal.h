// Helpers shared by the physics sources (not part of the engine's interface).
#pragma once

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/math.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/transform.h"

namespace engine::physics_detail {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// World angle of a matrix in degrees, as Transform::rotation() reads it.
inline float AngleOf(const Affine2& m) {
  if (m.Determinant() >= 0) return std::atan2(m.m10, m.m00) * Mathf::Rad2Deg;
  return std::atan2(-m.m01, m.m11) * Mathf::Rad2Deg;
}

// Rigid pose (no scale) as a matrix.
inline Affine2 Pose(Vec2 p, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  Affine2 m;
  m.m00 = c; m.m01 = -s; m.m10 = s; m.m11 = c;
  m.tx = p.x; m.ty = p.y;
  return m;
}
inline Affine2 Pose(const b2Body& body) { return Pose(FromB2(body.GetPosition()), body.GetAngle()); }

inline Collider2D* ColliderOf(const b2Fixture* f) {
  return f ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

inline bool LayerIn(uint32_t mask, int layer) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Point inside a closed polygon (even-odd rule).
inline bool PointInPolygon(const std::vector<Vec2>& poly, Vec2 p) {
  bool inside = false;
  size_t n = poly.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y)) {
      float x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
      if (p.x < x) inside = !inside;
    }
  }
  return n >= 3 && inside;
}

// Is the world point inside the solid loop of this collider?
inline bool InsideLoop(Collider2D& c, const b2Fixture& f, Vec2 worldPoint) {
  const b2Body* body = f.GetBody();
  Vec2 local = FromB2(body->GetLocalPoint(ToB2(worldPoint)));
  return PointInPolygon(c.internal().loopLocal, local);
}

// Would this object stay active after the deactivation or destruction now under way?
bool WillStayActive(const GameObject& g);

}  // namespace engine::physics_detail
