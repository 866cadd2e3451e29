/*
 * Draws antialiased shapes into an image. A shape gives a signed distance in pixels, negative
 * inside; Fill and Stroke turn it into a coverage of 0..1, and Composite blends the paint over the
 * target by that amount. Polygons with at least three points take a faster path through
 * PolygonRows, which must be given a row before distances on it are asked for. Other shapes are
 * measured pixel by pixel with Shape::Distance.
 */
#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = ab.SqrMagnitude();
  // Clamping keeps the nearest point between the ends; a segment of zero length counts as the
  // point a.
  float t = len2 > 0 ? Mathf::Clamp01(Vec2::Dot(p - a, ab) / len2) : 0;
  return Vec2::Distance(p, a + ab * t);
}

// A polygon's signed distance, row by row, for pixels whose coverage only depends on
// distances below `threshold` (any distance at or above it gives no or full coverage).
// Inside or outside comes from the row's edge crossings, the same test Shape::Distance
// makes per pixel; the distance is the least over the edges whose box, grown by a pixel
// more than the threshold, holds the pixel. An edge outside that box is farther than
// the threshold, so wherever the distance matters it is the same number Shape::Distance
// gives, and elsewhere it gives the same coverage.
class PolygonRows {
 public:
  // Keeps a reference to the points, so the shape must outlive this object. For a fill the
  // threshold is 0.5, so the edge boxes grow by 1.5 pixels.
  PolygonRows(const std::vector<Vec2>& points, float threshold) : points_(points) {
    const float reach = threshold + 1;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      Vec2 a = points[j], b = points[i];
      edges_.push_back({a, b, std::min(a.x, b.x) - reach, std::max(a.x, b.x) + reach, std::min(a.y, b.y) - reach,
                        std::max(a.y, b.y) + reach});
    }
  }
  // Must run before Distance for each new py, as it replaces the edges and crossings Distance
  // reads.
  void Row(float py) {
    near_.clear();
    crossings_.clear();
    for (size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
      Vec2 a = points_[j], b = points_[i];
      // One end counts as above only when strictly greater, so a vertex on the row isn't counted
      // twice where the outline passes through it, and horizontal edges are left out, which keeps
      // the divisor from being zero. An edge from (0, 0) to (4, 4) crosses py = 1 at x = 1.
      if ((b.y > py) != (a.y > py)) crossings_.push_back((a.x - b.x) * (py - b.y) / (a.y - b.y) + b.x);
    }
    for (const Edge& e : edges_)
      if (py >= e.y0 && py <= e.y1) near_.push_back(&e);
  }
  float Distance(Vec2 p) const {
    // Stays this large when no edge is near; with the sign it then means far inside or far
    // outside.
    float d = kFar;
    for (const Edge* e : near_)
      if (p.x >= e->x0 && p.x <= e->x1) d = std::min(d, SegmentDistance(p, e->a, e->b));
    // An odd number of crossings to the right means inside: with crossings at 2 and 8, x = 5 has
    // one and x = 1 has two.
    bool inside = false;
    for (float x : crossings_)
      if (p.x < x) inside = !inside;
    return inside ? -d : d;
  }

 private:
  static constexpr float kFar = 1e30f;
  struct Edge {
    Vec2 a, b;
    float x0, x1, y0, y1;
  };
  const std::vector<Vec2>& points_;
  std::vector<Edge> edges_;
  // Points into edges_, which doesn't change after the constructor.
  std::vector<const Edge*> near_;
  std::vector<float> crossings_;
};

// Smaller point lists go to Shape::Distance, which reports them as far away, so nothing is drawn.
bool RowWise(const Shape& shape) { return shape.kind == Shape::Kind::Polygon && shape.points.size() >= 3; }

}  // namespace

Shape Shape::MakeRect(Rect r) {
  Shape s;
  s.kind = Kind::Rect;
  s.rect = r;
  return s;
}
Shape Shape::MakeRoundedRect(Rect r, float radius) {
  Shape s = MakeRect(r);
  s.kind = Kind::RoundedRect;
  // Half the shorter side is the limit, where the ends become round: a 10 by 4 box asked for
  // radius 5 gets 2.
  s.cornerRadius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
  return s;
}
Shape Shape::MakeCircle(Vec2 c, float radius) {
  Shape s;
  s.kind = Kind::Circle;
  s.center = c;
  s.radii = {radius, radius};
  return s;
}
Shape Shape::MakeEllipse(Vec2 c, Vec2 radii) {
  Shape s = MakeCircle(c, radii.x);
  s.kind = Kind::Ellipse;
  s.radii = radii;
  return s;
}
Shape Shape::MakePolygon(std::vector<Vec2> points) {
  Shape s;
  s.kind = Kind::Polygon;
  s.points = std::move(points);
  return s;
}
Shape Shape::MakeCapsule(Vec2 a, Vec2 b, float radius) {
  Shape s;
  s.kind = Kind::Capsule;
  // A capsule stores its two end points here and its radius in radii.x; Distance and Bounds read
  // them back from there.
  s.points = {a, b};
  s.radii = {radius, radius};
  return s;
}

float Shape::Distance(Vec2 p) const {
  switch (kind) {
    case Kind::Rect:
    case Kind::RoundedRect: {
      Vec2 c = rect.center();
      float r = kind == Kind::RoundedRect ? cornerRadius : 0;
      // Measures against the box shrunk by r and takes r off at the end, which rounds the corners.
      // For a 10 by 4 box at the origin with r = 1, the point (6, 0) gives qx = 2 and qy = -1, so
      // the distance is 2 - 1 = 1.
      float qx = std::fabs(p.x - c.x) - (rect.width / 2 - r);
      float qy = std::fabs(p.y - c.y) - (rect.height / 2 - r);
      float outside = Vec2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Magnitude();
      return outside + std::min(std::max(qx, qy), 0.0f) - r;
    }
    case Kind::Circle:
      return Vec2::Distance(p, center) - radii.x;
    case Kind::Ellipse: {
      if (radii.x <= 0 || radii.y <= 0) return 1e9f;
      Vec2 q{(p.x - center.x) / radii.x, (p.y - center.y) / radii.y};
      // An estimate, exact when both radii are equal. With radii 4 and 2, a point 2 pixels beyond
      // the long end measures 1, so the soft edge is wider there.
      return (q.Magnitude() - 1) * std::min(radii.x, radii.y);
    }
    case Kind::Polygon: {
      if (points.size() < 3) return 1e9f;
      float d = 1e30f;
      bool inside = false;
      for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        Vec2 a = points[j], b = points[i];
        d = std::min(d, SegmentDistance(p, a, b));
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
      }
      return inside ? -d : d;
    }
    case Kind::Capsule:
      if (points.size() < 2) return 1e9f;
      return SegmentDistance(p, points[0], points[1]) - radii.x;
  }
  return 1e9f;
}

Rect Shape::Bounds() const {
  switch (kind) {
    case Kind::Rect:
    case Kind::RoundedRect:
      return rect;
    case Kind::Circle:
    case Kind::Ellipse:
      return {center.x - radii.x, center.y - radii.y, radii.x * 2, radii.y * 2};
    case Kind::Polygon:
    case Kind::Capsule: {
      if (points.empty()) return {};
      float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
      for (Vec2 p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
      }
      // The end points are the capsule's centre line, so the box grows by the radius.
      float pad = kind == Kind::Capsule ? radii.x : 0;
      return {x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
    }
  }
  return {};
}

Color Paint::At(Vec2 p) const {
  switch (kind) {
    case Kind::Solid:
      return a;
    case Kind::Linear: {
      Vec2 d = to - from;
      float len2 = d.SqrMagnitude();
      // Projects p on the line from from to to: between (0, 0) and (10, 0), the point (2.5, 7)
      // gives 0.25. Coinciding ends give the first colour.
      float t = len2 > 0 ? Vec2::Dot(p - from, d) / len2 : 0;
      return Color::Lerp(a, b, t);
    }
    case Kind::Radial: {
      // from is the centre and to lies on the circle where b is reached.
      float r = Vec2::Distance(to, from);
      return Color::Lerp(a, b, r > 0 ? Vec2::Distance(p, from) / r : 0);
    }
  }
  return a;
}

template <typename Coverage>
void Painter::Composite(Rect area, Coverage&& coverage, const Paint& paint, float shade, Rect shadeBox) {
  // One pixel of margin keeps the soft edge that reaches past the shape's box, and the limits keep
  // the loops inside the image.
  int x0 = std::max(0, static_cast<int>(std::floor(area.x - 1)));
  int y0 = std::max(0, static_cast<int>(std::floor(area.y - 1)));
  int x1 = std::min(target_.width(), static_cast<int>(std::ceil(area.xMax() + 1)));
  int y1 = std::min(target_.height(), static_cast<int>(std::ceil(area.yMax() + 1)));
  const bool shaded = shade != 0 && shadeBox.height > 0;
  // A fully covered pixel of an opaque colour is that colour, whatever was below: the
  // blend below gives exactly it, so it is written as it stands (packed once when solid).
  const bool solid = paint.kind == Paint::Kind::Solid && !shaded;
  const uint32_t solidPixel = PackColor(paint.a);
  for (int y = y0; y < y1; ++y) {
    // Only coverages with a Row method get this call. The value must be the same pixel centre as
    // p.y below.
    if constexpr (requires { coverage.Row(0.0f); }) coverage.Row(y + 0.5f);
    for (int x = x0; x < x1; ++x) {
      Vec2 p{x + 0.5f, y + 0.5f};
      float cover = coverage(p);
      if (cover <= 0) continue;
      Color c = paint.At(p);
      if (shaded) {
        // Brightens the top of the box and darkens the bottom: a shade of 0.2 multiplies by 1.2 at
        // the top, 1 in the middle and 0.8 at the bottom.
        float k = 1 + shade * (1 - 2 * Mathf::Clamp01((p.y - shadeBox.y) / shadeBox.height));
        c = {Mathf::Clamp01(c.r * k), Mathf::Clamp01(c.g * k), Mathf::Clamp01(c.b * k), c.a};
      }
      if (cover == 1 && c.a == 1) {
        target_.Set(x, y, solid ? solidPixel : PackColor(c));
        continue;
      }
      // Source-over in float: the textures are small and drawn once.
      Color d = target_.ColorAt(x, y);
      float sa = c.a * cover;
      float oa = sa + d.a * (1 - sa);
      // Pixels hold straight alpha, so the weighted sum is divided by the new alpha. A
      // half-covered opaque red over a clear pixel stays pure red with alpha 0.5. When oa is 0
      // there is nothing to divide by.
      Color out = oa > 0 ? Color{(c.r * sa + d.r * d.a * (1 - sa)) / oa, (c.g * sa + d.g * d.a * (1 - sa)) / oa,
                                 (c.b * sa + d.b * d.a * (1 - sa)) / oa, oa}
                         : Color::Clear();
      target_.Set(x, y, PackColor(out));
    }
  }
}

namespace {

// Coverage through a polygon's rows: Row before each row of pixels.
template <typename Cover>
struct RowCoverage {
  PolygonRows rows;
  Cover cover;
  void Row(float py) { rows.Row(py); }
  float operator()(Vec2 p) const { return cover(rows.Distance(p)); }
};
// The threshold must reach the distance beyond which cover no longer changes, since PolygonRows is
// exact only below it.
template <typename Cover>
RowCoverage<Cover> ByRows(const Shape& shape, float threshold, Cover cover) {
  return {PolygonRows(shape.points, threshold), cover};
}

}  // namespace

void Painter::Fill(const Shape& shape, const Paint& paint, float shade) {
  Rect box = shape.Bounds();
  // The edge fades over one pixel: a distance of -0.5 gives full coverage, 0 gives half and 0.5
  // gives none.
  auto cover = [](float d) { return Mathf::Clamp01(0.5f - d); };
  if (RowWise(shape)) Composite(box, ByRows(shape, 0.5f, cover), paint, shade, box);
  else Composite(box, [&](Vec2 p) { return cover(shape.Distance(p)); }, paint, shade, box);
}

void Painter::Stroke(const Shape& shape, Color color, float width) {
  if (width <= 0) return;
  Rect box = shape.Bounds();
  // Half the stroke lies outside the shape, so its box has to grow or the outer part would be cut
  // off.
  Rect area{box.x - width, box.y - width, box.width + 2 * width, box.height + 2 * width};
  float half = width / 2;
  // The outline is centred on the shape's edge.
  auto cover = [half](float d) { return Mathf::Clamp01(half + 0.5f - std::fabs(d)); };
  // Coverage reaches zero at half + 0.5: a stroke of width 4 is full up to 1.5 pixels from the
  // edge and gone at 2.5. With a shade of 0 the last box has no effect.
  if (RowWise(shape)) Composite(area, ByRows(shape, half + 0.5f, cover), Paint::Solid(color), 0, area);
  else Composite(area, [&](Vec2 p) { return cover(shape.Distance(p)); }, Paint::Solid(color), 0, area);
}

}  // namespace engine
