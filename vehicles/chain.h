// The track band of a tank: a Chain and the ChainWayPoint rings around which it runs.
//
// The way points are the chain's siblings (and their children): every active one, in
// hierarchy order, with the first added once more at the end so that the band closes.
// Each ring contributes one point per angle. Every frame the chain rebuilds its mesh
// from those points, an inner edge at each ring's radius and an outer edge `size`
// further out, in the way points' parent's space (the chain sits at its parent's
// origin), and scrolls its texture with the wheel speed.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

// One ring of band points: directions measured from straight up toward +x, in degrees,
// at a radius of `offset` around the way point.
class ChainWayPoint : public engine::Component {
 public:
  std::vector<float> pointAngles;
  float offset = 0.15f;

  engine::Vec3 GetInnerCoordinates(int i) const;
  engine::Vec3 GetOuterCoordinates(int i, float length) const;

  static void Register();
};

class Chain : public engine::Component {
 public:
  static constexpr float tiling = 6;    // texture repeats per unit of band length
  static constexpr float size = 0.15f;  // band thickness, and the factor of the scroll

  float wheelSpeed = 0;  // the wheel motor speed the tank body set last
  float offset = 0;      // texture scroll

  std::vector<engine::Handle<ChainWayPoint>> chainWayPoints;
  std::vector<engine::Vec3> vertices;
  std::vector<engine::Vec2> uvs;
  std::vector<int> indices;

  // Mirrors every way point of the list but the repeated last entry: x of its local
  // position and every angle negated.
  void Flip();
  // Collects the way points and sizes the buffers to them (reused while the count holds).
  void CollectWayPoints();
  // Rebuilds the band into the mesh filter's mesh; advances the scroll by dt.
  void Rebuild(float dt);
  int pointCount() const { return pointCount_; }

  static void Register();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  int pointCount_ = 0;
};
