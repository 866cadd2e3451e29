/*
 * Derives an element's rectangle from its anchors, pivot, size and parent rectangle, and from that
 * its local position, world corners and screen box. Setters store an input and raise the shared
 * rectangle epoch; rect() then recomputes on demand, climbing the parents until it meets a valid
 * cached rectangle, a root canvas or an element without a parent rectangle. World and screen
 * queries also use the Transform's matrix, so they depend on the local positions ApplyLayout
 * wrote.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

namespace engine {

// Children's rectangles hang on whether their parent has one.
RectTransform::RectTransform() { UiLayout::RectsChanged(); }
RectTransform::~RectTransform() { UiLayout::RectsChanged(); }
void RectTransform::OnDestroy() { UiLayout::RectsChanged(); }
void RectTransform::OnEnable() { UiLayout::MarkDirty(); }
void RectTransform::OnDisable() { UiLayout::MarkDirty(); }
void RectTransform::OnHierarchyChanged() { UiLayout::HierarchyChanged(); }

void RectTransform::Set(Vec2& field, Vec2 v) {
  // An equal value leaves the epoch alone, so a settled layout that writes the same numbers again
  // does not mark itself dirty.
  if (field == v) return;
  field = v;
  UiLayout::RectsChanged();
}

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  // The epoch, not the pointer, tells whether the lookup is current, so finding no canvas is
  // remembered too. Epochs start at 1 and this field at 0, which forces the first lookup.
  if (canvasEpoch_ != UiLayout::HierarchyEpoch()) {
    canvas_ = gameObject().GetComponentInParent<Canvas>();
    rootCanvas_ = canvas_ ? canvas_->rootCanvas() : nullptr;
    canvasEpoch_ = UiLayout::HierarchyEpoch();
  }
  return canvas_;
}

Rect RectTransform::parentRect() const {
  // A root canvas sizes itself from the screen; its own rectangle is set by it.
  RectTransform* p = parentRectTransform();
  return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
  // Valid while no rectangle input changed and the root canvas kept its size (the
  // screen and the canvas's scaling are read, not told).
  canvas();
  // Reads rootCanvas_, which the canvas() call above has just brought up to date.
  Vec2 rootSize = rootCanvas_ ? rootCanvas_->rootSize() : Vec2{};
  if (rectEpoch_ == UiLayout::RectEpoch() && rootSize == rectRootSize_) return rect_;
  Rect r = ComputeRect();
  // Computing a parent's rectangle never changes inputs, so the epoch read now holds.
  rect_ = r;
  rectRootSize_ = rootSize;
  rectEpoch_ = UiLayout::RectEpoch();
  return r;
}

Rect RectTransform::ComputeRect() const {
  if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
    Vec2 s = c->rootSize();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
  }
  Rect pr = parentRect();
  // The anchors claim a share of the parent and sizeDelta is added to it. In a parent 400 wide,
  // anchors 0.25 to 0.75 and a sizeDelta of 20 give 200 + 20 = 220, and a centred pivot puts the
  // left edge at -110.
  Vec2 span = Vec2::Scale(pr.size(), anchorMax_ - anchorMin_);
  Vec2 s = span + sizeDelta_;
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::LocalPivotPosition() const {
  Rect pr = parentRect();
  Vec2 ref = anchorMin_ + Vec2::Scale(anchorMax_ - anchorMin_, pivot_);
  // The parent's rectangle is relative to its own pivot, so its corner is added in. For a parent
  // 400 wide with a centred pivot, anchors at 1 and an offset of -30 give -200 + 400 - 30 = 170.
  return Vec2{pr.x, pr.y} + Vec2::Scale(pr.size(), ref) + anchoredPosition_;
}

void RectTransform::SetOffsetMin(Vec2 v) {
  // The difference is taken before either setter runs, since offsetMin depends on both values.
  // Moving the left edge right by 10 with a centred pivot takes 10 off the width and moves the
  // pivot by 5, which leaves the right edge in place.
  Vec2 d = v - offsetMin();
  SetSizeDelta(sizeDelta_ - d);
  SetAnchoredPosition(anchoredPosition_ + Vec2::Scale(d, Vec2::One() - pivot_));
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 d = v - offsetMax();
  SetSizeDelta(sizeDelta_ + d);
  SetAnchoredPosition(anchoredPosition_ + Vec2::Scale(d, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = parentRect();
  Vec2 s = sizeDelta_;
  // Solves the size formula of ComputeRect for sizeDelta: a size of 300 under a parent 400 wide,
  // with anchors 0 to 1, needs -100.
  if (axis == 0) s.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  else s.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(s);
}

void RectTransform::Stretch() {
  SetAnchorMin({0, 0});
  SetAnchorMax({1, 1});
  SetSizeDelta({0, 0});
  SetAnchoredPosition({0, 0});
}

void RectTransform::ApplyLayout() {
  if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) return;  // the canvas places itself
  Vec3 p = transform().localPosition();
  Vec2 at = LocalPivotPosition();
  // Layout is flat, so z is carried over unchanged.
  if (p.x != at.x || p.y != at.y) transform().SetLocalPosition({at.x, at.y, p.z});
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  Affine2 m = transform().WorldMatrix();
  return {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
          m.Apply({r.xMax(), r.yMin()})};
}

Rect RectTransform::ScreenRect() const {
  auto c = GetWorldCorners();
  float h = static_cast<float>(Screen::height());
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    // Rotation or a negative scale can put any corner at an extreme, so all four are compared.
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // The top edge becomes the origin as y turns downwards: on a screen 600 high, a top at 500 gives
  // 100.
  return {x0, h - y1, x1 - x0, y1 - y0};
}

Vec2 RectTransform::WorldPivot() const { return transform().WorldMatrix().Apply({0, 0}); }

Vec3 RectTransform::ViewportPosition() const {
  Vec2 w = WorldPivot();
  if (canvas()) {
    if (Canvas* root = rootCanvas_; root && root->worldCamera)
      return root->worldCamera->WorldToViewportPoint({w.x, w.y, 0});
  }
  // At least 1, so a screen without size does not divide by zero.
  float sw = static_cast<float>(std::max(1, Screen::width()));
  float sh = static_cast<float>(std::max(1, Screen::height()));
  return {w.x / sw, w.y / sh, 0};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Affine2 inv = transform().WorldMatrix().Inverse();
  // World y runs up, so the point is flipped before it is taken into the element's own space,
  // where the test is a plain box check. Points on the edges count as inside.
  Vec2 local = inv.Apply({screen.x, static_cast<float>(Screen::height()) - screen.y});
  Rect r = rect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
