#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

Rect RectTransform::parentRect() const {
  // A root canvas sizes itself from the screen; its own rectangle is set by it.
  RectTransform* p = parentRectTransform();
  return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
  if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
    Vec2 s = c->rootSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
  }
  Rect pr = parentRect();
  Vec2 span = Vec2::Scale(pr.size(), anchorMax - anchorMin);
  Vec2 s = span + sizeDelta;
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::LocalPivotPosition() const {
  Rect pr = parentRect();
  Vec2 ref = anchorMin + Vec2::Scale(anchorMax - anchorMin, pivot);
  return Vec2{pr.x, pr.y} + Vec2::Scale(pr.size(), ref) + anchoredPosition;
}

void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 d = v - offsetMin();
  sizeDelta -= d;
  anchoredPosition += Vec2::Scale(d, Vec2::One() - pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 d = v - offsetMax();
  sizeDelta += d;
  anchoredPosition += Vec2::Scale(d, pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = parentRect();
  if (axis == 0) sizeDelta.x = size - pr.width * (anchorMax.x - anchorMin.x);
  else sizeDelta.y = size - pr.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

void RectTransform::ApplyLayout() {
  if (auto* c = GetComponent<Canvas>(); c && c->isRootCanvas()) return;  // the canvas places itself
  Vec3 p = transform().localPosition();
  Vec2 at = LocalPivotPosition();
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
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, h - y1, x1 - x0, y1 - y0};
}

Vec2 RectTransform::WorldPivot() const { return transform().WorldMatrix().Apply({0, 0}); }

Vec3 RectTransform::ViewportPosition() const {
  Vec2 w = WorldPivot();
  if (Canvas* c = canvas()) {
    if (Canvas* root = c->rootCanvas(); root && root->worldCamera)
      return root->worldCamera->WorldToViewportPoint({w.x, w.y, 0});
  }
  float sw = static_cast<float>(std::max(1, Screen::width()));
  float sh = static_cast<float>(std::max(1, Screen::height()));
  return {w.x / sw, w.y / sh, 0};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Affine2 inv = transform().WorldMatrix().Inverse();
  Vec2 local = inv.Apply({screen.x, static_cast<float>(Screen::height()) - screen.y});
  Rect r = rect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
