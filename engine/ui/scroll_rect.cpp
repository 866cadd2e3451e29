/*
 * Moves a content rect behind a view by dragging, coasting, springing back from the edges and
 * snapping to children. Bounds puts both rects into the view's local space, and Overshoot turns
 * them into the shift that would bring the content back to its edge. Pointer events keep the drag
 * state and move the content at once, while Step measures the velocity during a drag and
 * afterwards runs the snap, the spring or the inertia. Moves go through MoveContent, which tells
 * the listeners.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/scene/game_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The stretch a drag past an edge gets: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  // The result nears viewSize without reaching it: in a view of 200, going 100 too far shows about
  // 43 and 200 too far about 71. A view without size would lead to a division by zero.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretching);
}

}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect& contentRect, Rect& viewRect) const {
  RectTransform* c = content.Get();
  RectTransform* v = View();
  if (!c || !v) return false;
  viewRect = v->rect();
  Rect r = c->rect();
  Vec3 s = c->transform().localScale();
  Vec2 at = c->LocalPivotPosition();
  // A direct child needs no world matrices. With its pivot at 50, a rect from -100 that is 200
  // wide and a scale of 2, it starts at 50 - 200 = -150 and is 400 wide.
  if (c->transform().parent() == &v->transform()) {
    contentRect = {at.x + r.x * s.x, at.y + r.y * s.y, r.width * s.x, r.height * s.y};
  } else {
    // Content deeper down: through the transforms as the last layout left them.
    Affine2 toView = v->transform().WorldMatrix().Inverse();
    auto corners = c->GetWorldCorners();
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}, hi = -lo;
    for (auto& p : corners) {
      Vec2 q = toView.Apply(p);
      lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
      hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    contentRect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  return true;
}

// Gives the shift still needed after a planned move of extra; 0 means within the edges. For
// content 300 wide in a view from 0 to 200, a left edge at -120 puts the right edge at 180 and
// gives 20, and a left edge at 30 gives -30.
Vec2 ScrollRect::Overshoot(Vec2 extra) const {
  Rect c, v;
  if (!Bounds(c, v)) return {};
  c.x += extra.x;
  c.y += extra.y;
  Vec2 out;
  auto axis = [](float cMin, float cSize, float vMin, float vSize, bool topFirst) {
    // Content smaller than the view rests at its start (left, or top).
    if (cSize <= vSize) return topFirst ? (vMin + vSize) - (cMin + cSize) : vMin - cMin;
    if (cMin > vMin) return vMin - cMin;
    if (cMin + cSize < vMin + vSize) return (vMin + vSize) - (cMin + cSize);
    return 0.0f;
  };
  if (horizontal) out.x = axis(c.x, c.width, v.x, v.width, false);
  if (vertical) out.y = axis(c.y, c.height, v.y, v.height, true);
  return out;
}

void ScrollRect::MoveContent(Vec2 delta) {
  RectTransform* c = content.Get();
  // A zero move returns early, so content at rest does not fire onValueChanged on each Step.
  if (!c || (delta.x == 0 && delta.y == 0)) return;
  c->SetAnchoredPosition(c->anchoredPosition() + delta);
  onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::ScreenToViewDelta(Vec2 d) const {
  RectTransform* v = View();
  if (!v) return d;
  // Screen y grows downwards and UI y upwards, hence the sign.
  return v->transform().WorldMatrix().Inverse().ApplyVector({d.x, -d.y});
}

void ScrollRect::StopMovement() {
  velocity_ = {};
  snapping_ = false;
  snapVelocity_ = {};
  springVelocity_ = {};
}

Vec2 ScrollRect::normalizedPosition() const {
  Rect c, v;
  if (!Bounds(c, v)) return {};
  auto axis = [](float cMin, float cSize, float vMin, float vSize) {
    float range = cSize - vSize;
    // 0 means the left or bottom edges meet, 1 the right or top ones. Content that fits has no
    // range to divide by and gives 0.
    if (range <= 0.0001f) return 0.0f;
    return (vMin - cMin) / range;
  };
  return {axis(c.x, c.width, v.x, v.width), axis(c.y, c.height, v.y, v.height)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  Rect c, v;
  if (!Bounds(c, v)) return;
  Vec2 d;
  // The inverse of normalizedPosition: content 500 wide in a view of 200 at 0.25 puts its left
  // edge 0.25 * 300 = 75 before the view's. An axis is left alone when its content fits or its
  // value is NaN or infinite.
  if (c.width > v.width && std::isfinite(p.x)) d.x = (v.x - p.x * (c.width - v.width)) - c.x;
  if (c.height > v.height && std::isfinite(p.y)) d.y = (v.y - p.y * (c.height - v.height)) - c.y;
  MoveContent(d);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::ScrollTo(RectTransform& element) {
  RectTransform* v = View();
  if (!v || !content) return;
  // The corners come from world transforms, so a pending layout has to be applied before they are
  // read.
  UiLayout::Rebuild();
  Affine2 toView = v->transform().WorldMatrix().Inverse();
  auto corners = element.GetWorldCorners();
  Vec2 lo = toView.Apply(corners[0]), hi = lo;
  for (auto& p : corners) {
    Vec2 q = toView.Apply(p);
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  Rect view = v->rect();
  auto shift = [](float lo, float hi, float vLo, float vHi, bool topFirst) {
    // An element larger than the view is aligned at its start. Otherwise the smallest shift that
    // shows it is used: 250 to 300 in a view of 0 to 200 gives -100.
    if (hi - lo > vHi - vLo) return topFirst ? vHi - hi : vLo - lo;
    if (lo < vLo) return vLo - lo;
    if (hi > vHi) return vHi - hi;
    return 0.0f;
  };
  Vec2 d{horizontal ? shift(lo.x, hi.x, view.xMin(), view.xMax(), false) : 0,
         vertical ? shift(lo.y, hi.y, view.yMin(), view.yMax(), true) : 0};
  StopMovement();
  MoveContent(d);
}

void ScrollRect::SnapToNearest() {
  RectTransform* c = content.Get();
  RectTransform* v = View();
  if (!c || !v) return;
  Vec2 viewCenter = v->rect().center();
  Vec2 contentAt = c->LocalPivotPosition();
  float best = std::numeric_limits<float>::max();
  Vec2 bestShift;
  bool found = false;
  Transform& t = c->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& g = t.GetChild(i)->gameObject();
    auto* child = g.GetComponent<RectTransform>();
    if (!g.activeSelf() || !child) continue;
    Vec2 centre = contentAt + child->LocalPivotPosition() + child->rect().center();
    Vec2 shift = viewCenter - centre;
    if (!horizontal) shift.x = 0;
    if (!vertical) shift.y = 0;
    // Frozen axes are zeroed above so they do not count in the distance. On a tie the earlier
    // child stays chosen.
    float d = shift.SqrMagnitude();
    if (d < best) {
      best = d;
      bestShift = shift;
      found = true;
    }
  }
  if (!found) return;
  snapping_ = true;
  snapTarget_ = c->anchoredPosition() + bestShift;
  // The coasting speed passes to the snap, so the motion carries on without a halt.
  snapVelocity_ = velocity_;
  velocity_ = {};
}

void ScrollRect::OnPointerDown(const UiPointerEvent&) {
  // A press stops coasting content, but a second pointer must not wipe the velocity being measured
  // for a running drag.
  if (!dragging_) StopMovement();
}

void ScrollRect::OnBeginDrag(const UiPointerEvent& e) {
  RectTransform* c = content.Get();
  if (!c || dragging_) return;
  dragging_ = true;
  dragPointer_ = e.pointerId;
  StopMovement();
  dragStartContent_ = c->anchoredPosition();
  lastContentPos_ = c->anchoredPosition();
  dragStartPointer_ = e.position;
  onBeginDrag.Invoke();
}

void ScrollRect::OnDrag(const UiPointerEvent& e) {
  RectTransform* c = content.Get();
  if (!c || !dragging_ || e.pointerId != dragPointer_) return;
  Vec2 d = ScreenToViewDelta(e.position - dragStartPointer_);
  // Measured from the start of the drag and not from the last event, so edge corrections do not
  // add up over time.
  Vec2 want = dragStartContent_ + Vec2{horizontal ? d.x : 0, vertical ? d.y : 0};
  Vec2 move = want - c->anchoredPosition();
  Vec2 over = Overshoot(move);
  if (movementType == MovementType::Clamped) {
    move += over;
  } else if (movementType == MovementType::Elastic) {
    Rect cr, vr;
    Bounds(cr, vr);
    // Adding over alone would stop at the edge; the rubber part has the same sign, so subtracting
    // it leaves the content partly past. An over of -100 in a view of 200 ends about 43 beyond the
    // edge.
    if (over.x != 0) move.x = move.x + over.x - RubberDelta(over.x, vr.width);
    if (over.y != 0) move.y = move.y + over.y - RubberDelta(over.y, vr.height);
  }
  MoveContent(move);
}

void ScrollRect::OnEndDrag(const UiPointerEvent& e) {
  if (!dragging_ || e.pointerId != dragPointer_) return;
  dragging_ = false;
  onEndDrag.Invoke();
  if (snapToChildren) SnapToNearest();
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  StopMovement();
}

void ScrollRect::Step(float dt) {
  RectTransform* c = content.Get();
  if (!c || dt <= 0) return;
  Vec2 pos = c->anchoredPosition();
  if (dragging_) {
    Vec2 now = (pos - lastContentPos_) / dt;
    // Blends in the newest speed by dt * 10: at dt 0.02 a fifth of it counts. Holding still before
    // release therefore lets the velocity die down.
    velocity_ = Vec2::Lerp(velocity_, now, dt * 10);
    lastContentPos_ = pos;
    return;
  }
  if (snapping_) {
    Vec2 next = Vec2::SmoothDamp(pos, snapTarget_, snapVelocity_, snapSmoothTime, dt);
    if ((next - snapTarget_).Magnitude() < 0.01f && snapVelocity_.Magnitude() < 1) {
      next = snapTarget_;
      snapping_ = false;
      snapVelocity_ = {};
    }
    MoveContent(next - pos);
    lastContentPos_ = c->anchoredPosition();
    return;
  }
  Vec2 over = Overshoot();
  Vec2 next = pos;
  for (int axis = 0; axis < 2; ++axis) {
    float& p = axis == 0 ? next.x : next.y;
    float& v = axis == 0 ? velocity_.x : velocity_.y;
    float& sv = axis == 0 ? springVelocity_.x : springVelocity_.y;
    float o = axis == 0 ? over.x : over.y;
    if (movementType == MovementType::Elastic && o != 0) {
      p = Mathf::SmoothDamp(p, p + o, sv, elasticity, dt);
      v = sv;
      if (std::fabs(v) < 1 && std::fabs(o) < 0.5f) {
        // Starts from pos because p has already been moved by the spring.
        p = (axis == 0 ? pos.x : pos.y) + o;  // settle exactly on the edge
        v = 0;
        sv = 0;
      }
    } else if (inertia) {
      sv = 0;
      // The power makes the slowdown independent of the frame rate: a rate of 0.25 halves the
      // speed in half a second, however many steps that takes.
      v *= std::pow(decelerationRate, dt);
      if (std::fabs(v) < 1) v = 0;
      p += v * dt;
    } else {
      v = 0;
    }
  }
  // Checks the position after both axes have moved, so coasting cannot carry clamped content past
  // an edge.
  if (movementType == MovementType::Clamped) next += Overshoot(next - pos);
  MoveContent(next - pos);
  lastContentPos_ = c->anchoredPosition();
}

}  // namespace engine
