// Renderers drawn as strips through points: lines with per-end colours and widths,
// trails that follow their object for a time, and lightning bolts through an ordered
// list of objects. Widths are in world units.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/gradient.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"

namespace engine {

class GameObject;

class LineRenderer : public Renderer {
 public:
  bool useWorldSpace = true;  // else the points are in the object's own space
  bool loop = false;
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::White(), endColor = Color::White();

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int n);
  // Out-of-range indices are ignored (logged).
  void SetPosition(int index, Vec3 p);
  Vec3 GetPosition(int index) const;
  void SetPositions(std::vector<Vec3> points) { positions_ = std::move(points); }
  const std::vector<Vec3>& positions() const { return positions_; }

  Bounds bounds() const override;
  void Draw(DrawContext& ctx) const override;

 private:
  std::vector<Vec2> WorldPoints() const;
  std::vector<Vec3> positions_;
};

class TrailRenderer : public Renderer {
 public:
  float time = 0.5f;               // seconds a point stays
  float minVertexDistance = 0.1f;  // world units between recorded points
  float startWidth = 0.2f, endWidth = 0.0f;   // at the object, at the tail
  Gradient colorOverTrail = Gradient::Between(Color::White(), Color::White().WithAlpha(0));
  bool emitting = true;

  void Clear() { points_.clear(); }
  int pointCount() const { return static_cast<int>(points_.size()); }

  Bounds bounds() const override;
  void Draw(DrawContext& ctx) const override;

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct Point {
    Vec2 position;
    double time;
  };
  std::vector<Point> points_;  // oldest first
};

class LightningBolt : public Renderer {
 public:
  Color glowColor{0.45f, 0.7f, 1.0f, 0.35f};
  float width = 0.08f, glowWidth = 0.35f;
  float segmentLength = 0.6f;      // world units between two kinks
  float jitter = 0.35f;            // largest sideways offset of a kink
  float refreshInterval = 0.05f;   // seconds between new shapes (scaled time)

  // The bolt runs through these objects in order; destroyed ones are skipped.
  void ClearPoints() { points_.clear(); }
  void AddPoint(GameObject* object) { points_.emplace_back(object); }
  const std::vector<Handle<GameObject>>& points() const { return points_; }

  Bounds bounds() const override;
  void Draw(DrawContext& ctx) const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::vector<Vec2> LivePoints() const;
  float Noise(uint32_t segment, uint32_t kink) const;
  std::vector<Handle<GameObject>> points_;
  uint32_t seed_ = 1;
  float sinceRefresh_ = 0;
};

// Triangles of a strip through world points, with width and colour per point.
void AddStrip(DrawList& list, const Affine2& worldToPixel, const std::vector<Vec2>& points,
              const std::vector<float>& widths, const std::vector<uint32_t>& colors, uint8_t flash);

}  // namespace engine
