// Procedural drawing into textures: filled and outlined shapes with soft (one pixel)
// anti-aliased edges, solid colours, linear and radial gradients, and a simple top-lit
// shading. Every sprite of the game is drawn this way at start-up.
//
// Coordinates are texture pixels with the origin at the top-left corner, y down.
// Shapes are signed distance fields: negative inside, in pixels.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

struct Shape {
  enum class Kind { Rect, RoundedRect, Circle, Ellipse, Polygon, Capsule };
  Kind kind = Kind::Rect;
  Rect rect;                  // Rect, RoundedRect
  float cornerRadius = 0;     // RoundedRect
  Vec2 center;                // Circle, Ellipse
  Vec2 radii;                 // Circle (x), Ellipse (x, y), Capsule (x: half thickness)
  std::vector<Vec2> points;   // Polygon (closed), Capsule (two ends)

  static Shape MakeRect(Rect r);
  static Shape MakeRoundedRect(Rect r, float radius);
  static Shape MakeCircle(Vec2 c, float radius);
  static Shape MakeEllipse(Vec2 c, Vec2 radii);
  static Shape MakePolygon(std::vector<Vec2> points);
  static Shape MakeCapsule(Vec2 a, Vec2 b, float radius);

  float Distance(Vec2 p) const;
  Rect Bounds() const;  // where Distance can be below zero
};

struct Paint {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Color a = Color::White();  // solid colour, or the gradient's start
  Color b = Color::White();  // the gradient's end
  Vec2 from, to;             // linear: start and end; radial: centre and a point on the rim

  static Paint Solid(Color c) { return {Kind::Solid, c, c, {}, {}}; }
  Color At(Vec2 p) const;
};

class Painter {
 public:
  explicit Painter(Image& target) : target_(target) {}
  // shade > 0 lightens the top of the shape and darkens its bottom by that fraction.
  void Fill(const Shape& shape, const Paint& paint, float shade = 0);
  void Stroke(const Shape& shape, Color color, float width);

 private:
  template <typename Coverage>
  void Composite(Rect area, Coverage&& coverage, const Paint& paint, float shade, Rect shadeBox);
  Image& target_;
};

}  // namespace engine
