/*
 * Works out where root canvases sit, how large they are in their own units, and what canvas groups
 * and the safe area add up to for the elements below. Enabled canvases live in one shared
 * registry, and hierarchy changes are passed to UiLayout, whose epoch tells each canvas when its
 * remembered parent is stale. Scale results are likewise kept against a snapshot of their inputs,
 * so setting a public field directly is still noticed.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/scene/enabled_list.h"
#include "engine/scene/game_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

EnabledList<Canvas>& Registry() {
  static EnabledList<Canvas> list;
  return list;
}
// Starts at 1, so a serial of 0 means the canvas has never been enabled.
uint64_t nextSerial = 1;

std::optional<Rect>& SafeRect() {
  static std::optional<Rect> rect;
  return rect;
}

}  // namespace

// A new or departing canvas changes which canvas its subtree belongs to.
Canvas::Canvas() { UiLayout::HierarchyChanged(); }
Canvas::~Canvas() { UiLayout::HierarchyChanged(); }
void Canvas::OnDestroy() { UiLayout::HierarchyChanged(); }
void Canvas::OnHierarchyChanged() { UiLayout::HierarchyChanged(); }

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  // A fresh serial on each enable, so a canvas switched off and on again counts as the latest
  // enabled.
  serial_ = nextSerial++;
  Registry().Add(this);
  UiLayout::MarkDirty();
}

void Canvas::OnDisable() {
  Registry().Remove(this);
  UiLayout::MarkDirty();
}

std::vector<Canvas*> Canvas::Enabled() { return Registry().Live(); }

Canvas* Canvas::parentCanvas() const {
  // The search starts at the parent's object, which keeps this canvas from being its own parent. A
  // null result is remembered too, until the epoch moves.
  if (parentEpoch_ != UiLayout::HierarchyEpoch()) {
    Transform* p = transform().parent();
    parentCanvas_ = p ? p->gameObject().GetComponentInParent<Canvas>() : nullptr;
    parentEpoch_ = UiLayout::HierarchyEpoch();
  }
  return parentCanvas_;
}

Canvas* Canvas::rootCanvas() {
  Canvas* c = this;
  while (Canvas* above = c->parentCanvas()) c = above;
  return c;
}

int Canvas::effectiveSortingOrder() const {
  // The recursion climbs until a canvas sorts on its own, which a root does by definition.
  if (sortsOnItsOwn()) return sortingOrder;
  Canvas* above = parentCanvas();
  return above ? above->effectiveSortingOrder() : sortingOrder;
}

float Canvas::EffectiveScale() const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1;
  float w = static_cast<float>(std::max(1, Screen::width()));
  float h = static_cast<float>(std::max(1, Screen::height()));
  float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  // Blending the logarithms makes doubling one axis and halving the other cancel out at 0.5. A
  // 2560x720 screen with a 1280x720 reference gives ratios 2 and 1, logs 1 and 0, blend 0.5, so a
  // scale of about 1.41.
  return std::exp2(Mathf::LerpUnclamped(std::log2(w / rw), std::log2(h / rh), m));
}

Canvas::ScaleInputs Canvas::ScaleInputs::Of(const Canvas& c) {
  return {Screen::width(), Screen::height(), c.scaleMode, c.scaleFactor, c.matchWidthOrHeight, c.referenceResolution};
}

Vec2 Canvas::rootSize() const {
  ScaleInputs now = ScaleInputs::Of(*this);
  // The snapshot starts with a width of -1, so the first call computes the size.
  if (!(now == scaleInputs_)) {
    float s = EffectiveScale();
    rootSize_ = {static_cast<float>(now.width) / s, static_cast<float>(now.height) / s};
    scaleInputs_ = now;
  }
  return rootSize_;
}

bool Canvas::ScaleChanged() {
  ScaleInputs now = ScaleInputs::Of(*this);
  // Compared with its own snapshot, not the one rootSize() refreshes; sharing it would let a
  // rootSize() call hide the change from the layout.
  if (now == checkedScale_) return false;
  checkedScale_ = now;
  return true;
}

void Canvas::UpdateRoot() {
  if (!isRootCanvas()) return;
  float s = EffectiveScale();
  Transform& t = transform();
  auto* rt = GetComponent<RectTransform>();
  Vec2 pivot = rt ? rt->pivot() : Vec2{0.5f, 0.5f};
  float z = t.localPosition().z;
  // The position is that of the pivot: centred on a 1920x1080 screen it is (960, 540), and another
  // pivot shifts it so that the rectangle still covers the screen. Depth is kept as set.
  Vec3 pos{Screen::width() * pivot.x, Screen::height() * pivot.y, z};
  // Only a root at the top of its hierarchy can be placed in world space directly.
  if (t.parent()) t.SetPosition(pos);
  else t.SetLocalPosition(pos);
  t.SetLocalScale({s, s, 1});
}

namespace UiGroups {
namespace {
template <typename F>
bool AllGroups(const GameObject& g, F pass) {
  // Starts at the object itself and climbs. Disabled groups count for nothing, and with no groups
  // at all the answer is true.
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    if (!t->gameObject().GetComponent<CanvasGroup>()) continue;
    for (auto* group : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (!pass(*group)) return false;
      // Tested after the group's own say, so a group that ignores its parents still counts itself.
      if (group->ignoreParentGroups) return true;
    }
  }
  return true;
}
}  // namespace

float Alpha(const GameObject& g) {
  float a = 1;
  AllGroups(g, [&](const CanvasGroup& c) {
    a *= Mathf::Clamp01(c.alpha);
    // Never stops early, so the alphas multiply all the way up: 0.5 inside 0.5 gives 0.25.
    return true;
  });
  return a;
}
bool Interactable(const GameObject& g) {
  return AllGroups(g, [](const CanvasGroup& c) { return c.interactable; });
}
bool BlocksRaycasts(const GameObject& g) {
  return AllGroups(g, [](const CanvasGroup& c) { return c.blocksRaycasts; });
}
}  // namespace UiGroups

Rect SafeArea::Get() {
  if (SafeRect()) return *SafeRect();
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
bool SafeArea::IsSet() { return SafeRect().has_value(); }
void SafeArea::Set(Rect pixels) { SafeRect() = pixels; }
void SafeArea::Reset() { SafeRect().reset(); }

void SafeAreaFitter::Update() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  float w = static_cast<float>(std::max(1, Screen::width()));
  float h = static_cast<float>(std::max(1, Screen::height()));
  Rect safe = SafeArea::Get();
  // On a 2000 pixel wide screen, a safe area from 100 with width 1800 gives anchors 0.05 and 0.95.
  // The zero size delta and position below then make the element match its anchors exactly.
  rt->SetAnchorMin({safe.x / w, safe.y / h});
  rt->SetAnchorMax({(safe.x + safe.width) / w, (safe.y + safe.height) / h});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

}  // namespace engine
