/*
 * Builds the polygons of UI graphics and adds them to the frame's draw list. An image first shapes
 * its outline in local space, as a whole, cropped or swept rectangle with texture coordinates;
 * AddPolygon then takes it to screen pixels, splits it into triangles and draws it under the
 * context's clip. An empty outline or a fully transparent colour draws nothing.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

uint32_t Graphic::PackedColor(const UiDrawContext& ctx, Color tint) const {
  // The state tint is the one a Button writes for its look; the context's alpha is applied last,
  // to the alpha channel alone.
  Color c = color * stateTint * tint;
  c.a *= ctx.alpha;
  return PackColor(c);
}

void Graphic::AddPolygon(UiDrawContext& ctx, const std::vector<Vec2>& local, const std::vector<Vec2>& uv,
                         const std::shared_ptr<const Image>& texture, uint32_t packed) const {
  // The top byte of the packed colour is its alpha.
  if (local.size() < 3 || (packed >> 24) == 0) return;
  Affine2 m = transform().WorldMatrix();
  // Reused between calls to spare allocations, so both must be cleared before filling.
  thread_local std::vector<DrawVertex> verts;
  thread_local std::vector<uint32_t> idx;
  verts.clear();
  idx.clear();
  for (size_t i = 0; i < local.size(); ++i) {
    Vec2 w = m.Apply(local[i]);
    // World y grows upwards and screen y downwards, hence the flip.
    Vec2 s{w.x, ctx.screenHeight - w.y};
    if (ctx.pixelPerfect) s = {std::round(s.x), std::round(s.y)};
    verts.push_back({s, i < uv.size() ? uv[i] : Vec2{}, packed});
  }
  // A fan around point 0: four points give triangles 0,1,2 and 0,2,3. The outline must therefore
  // be convex, or at least wholly visible from its first point.
  for (uint32_t i = 1; i + 1 < local.size(); ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  PixelRect saved = ctx.list.clip();
  ctx.list.SetClip(ctx.clip);
  ctx.list.AddTriangles(verts.data(), verts.size(), idx.data(), idx.size(), texture);
  ctx.list.SetClip(saved);
}

void UiImage::SetSprite(const std::string& name) { sprite_ = Sprites::Get(name); }

// A value that is not finite, even positive infinity, empties the image.
void UiImage::SetFillAmount(float v) { fillAmount_ = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f; }

void UiImage::SetNativeSize() {
  auto* rt = rectTransform();
  if (!rt || !sprite_ || !sprite_->texture) return;
  Vec2 px{static_cast<float>(sprite_->texture->width()), static_cast<float>(sprite_->texture->height())};
  // Keep the anchors' span out of it: the element ends up exactly the sprite's size.
  Rect pr = rt->parentRect();
  // With anchors spanning all of a 200 wide parent, a 64 wide sprite needs a size delta of -136;
  // with the anchors together it is simply 64.
  rt->SetSizeDelta(px - Vec2::Scale(pr.size(), rt->anchorMax() - rt->anchorMin()));
}

namespace {

// Where a ray from the centre at `angle` degrees leaves the rectangle.
Vec2 RayToEdge(const Rect& r, float angle) {
  Vec2 c = r.center();
  Vec2 d = Vec2::FromAngle(angle);
  float hx = r.width / 2, hy = r.height / 2;
  // A direction nearly parallel to an axis never meets that pair of edges, so infinity leaves the
  // choice to the other pair and avoids dividing by zero.
  float tx = std::fabs(d.x) > 1e-6f ? hx / std::fabs(d.x) : Mathf::Infinity;
  float ty = std::fabs(d.y) > 1e-6f ? hy / std::fabs(d.y) : Mathf::Infinity;
  float t = std::min(tx, ty);
  return c + d * t;
}

}  // namespace

void UiImage::FillGeometry(std::vector<Vec2>& points, std::vector<Vec2>& uv) const {
  points.clear();
  uv.clear();
  auto* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (preserveAspect && sprite_ && sprite_->texture && r.width > 0 && r.height > 0) {
    float aspect = static_cast<float>(sprite_->texture->width()) / std::max(1, sprite_->texture->height());
    Rect fit = r;
    // The box is wider than the sprite, so the width shrinks and the rest is split evenly: a 2:1
    // sprite in a 300x100 box becomes 200 wide, moved in by 50.
    if (r.width / r.height > aspect) {
      fit.width = r.height * aspect;
      fit.x = r.x + (r.width - fit.width) / 2;
    } else {
      fit.height = r.width / aspect;
      fit.y = r.y + (r.height - fit.height) / 2;
    }
    r = fit;
  }
  // Measured against the whole fitted rectangle, so a partial fill crops the sprite instead of
  // squeezing it.
  auto uvOf = [&r](Vec2 p) {
    return Vec2{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
  };
  auto quad = [&](Rect q) {
    points = {{q.xMin(), q.yMin()}, {q.xMin(), q.yMax()}, {q.xMax(), q.yMax()}, {q.xMax(), q.yMin()}};
  };
  float f = type == Type::Filled ? fillAmount_ : 1.0f;
  if (f <= 0) return;
  // A full radial fill also ends here, since a sector's start and end would coincide.
  if (type == Type::Simple || f >= 1) {
    quad(r);
  } else if (fillMethod == FillMethod::Horizontal) {
    float w = r.width * f;
    quad(fillOrigin == 1 ? Rect{r.xMax() - w, r.y, w, r.height} : Rect{r.x, r.y, w, r.height});
  } else if (fillMethod == FillMethod::Vertical) {
    float h = r.height * f;
    quad(fillOrigin == 1 ? Rect{r.x, r.yMax() - h, r.width, h} : Rect{r.x, r.y, r.width, h});
  } else {
    // A sector from the origin's direction, turning fillAmount of a full circle; the
    // rectangle's corners inside the sweep keep it a rectangle's share, not a circle's.
    static const float kStart[4] = {-90, 0, 90, 180};
    // Origins 0 to 3 start at the bottom, right, top and left; other values are clamped.
    float start = kStart[std::clamp(fillOrigin, 0, 3)];
    float sweep = 360 * f * (fillClockwise ? -1 : 1);
    Vec2 c = r.center();
    // The centre comes first because AddPolygon fans from point 0, which keeps sweeps beyond a
    // half circle correct.
    points.push_back(c);
    points.push_back(RayToEdge(r, start));
    // Corner angles of the rectangle seen from its centre.
    float ca = std::atan2(r.height / 2, r.width / 2) * Mathf::Rad2Deg;
    const float corners[4] = {ca, 180 - ca, 180 + ca, 360 - ca};
    std::vector<std::pair<float, Vec2>> inside;
    for (float a : corners) {
      // How far along the sweep this corner lies, in the sweep's direction.
      float along = fillClockwise ? Mathf::Repeat(start - a, 360) : Mathf::Repeat(a - start, 360);
      // Both bounds are strict because the start and end points are added separately. On a square,
      // a clockwise quarter from the top keeps just the corner at 45 degrees, giving centre, top
      // middle, top right corner and right middle.
      if (along > 0 && along < std::fabs(sweep)) inside.push_back({along, RayToEdge(r, a)});
    }
    // Corners must follow the sweep, or the fan's triangles would overlap.
    std::sort(inside.begin(), inside.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [along, p] : inside) points.push_back(p);
    points.push_back(RayToEdge(r, start + sweep));
  }
  for (auto& p : points) uv.push_back(uvOf(p));
}

void UiImage::Draw(UiDrawContext& ctx) const {
  thread_local std::vector<Vec2> pts, uv;
  FillGeometry(pts, uv);
  if (pts.empty()) return;
  // Without a sprite the texture is null and the shape is drawn with its colour alone.
  AddPolygon(ctx, pts, uv, sprite_ ? sprite_->texture : nullptr, PackedColor(ctx, Color::White()));
}

}  // namespace engine
