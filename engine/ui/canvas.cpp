#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

std::vector<Handle<Canvas>>& Registry() {
  static std::vector<Handle<Canvas>> list;
  return list;
}
uint64_t nextSerial = 1;

std::optional<Rect>& SafeRect() {
  static std::optional<Rect> rect;
  return rect;
}

}  // namespace

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  serial_ = nextSerial++;
  Registry().push_back(Handle<Canvas>(this));
}

void Canvas::OnDisable() {
  std::erase_if(Registry(), [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
}

std::vector<Canvas*> Canvas::Enabled() {
  std::vector<Canvas*> out;
  std::erase_if(Registry(), [](const Handle<Canvas>& h) { return !h; });
  for (auto& h : Registry())
    if (h->isActiveAndEnabled()) out.push_back(h.Get());
  return out;
}

bool Canvas::isRootCanvas() const {
  Transform* p = transform().parent();
  return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
  Canvas* c = this;
  while (!c->isRootCanvas()) c = c->transform().parent()->gameObject().GetComponentInParent<Canvas>();
  return c;
}

int Canvas::effectiveSortingOrder() const {
  if (sortsOnItsOwn()) return sortingOrder;
  Canvas* above = transform().parent()->gameObject().GetComponentInParent<Canvas>();
  return above ? above->effectiveSortingOrder() : sortingOrder;
}

float Canvas::EffectiveScale() const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 && std::isfinite(scaleFactor) ? scaleFactor : 1;
  float w = static_cast<float>(std::max(1, Screen::width()));
  float h = static_cast<float>(std::max(1, Screen::height()));
  float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(Mathf::LerpUnclamped(std::log2(w / rw), std::log2(h / rh), m));
}

Vec2 Canvas::rootSize() const {
  float s = EffectiveScale();
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

void Canvas::UpdateRoot() {
  if (!isRootCanvas()) return;
  float s = EffectiveScale();
  Transform& t = transform();
  auto* rt = GetComponent<RectTransform>();
  Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
  float z = t.localPosition().z;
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
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    if (!t->gameObject().GetComponent<CanvasGroup>()) continue;
    for (auto* group : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (!pass(*group)) return false;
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
void SafeArea::Set(Rect pixels) { SafeRect() = pixels; }
void SafeArea::Reset() { SafeRect().reset(); }

void SafeAreaFitter::Update() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  float w = static_cast<float>(std::max(1, Screen::width()));
  float h = static_cast<float>(std::max(1, Screen::height()));
  Rect safe = SafeArea::Get();
  rt->anchorMin = {safe.x / w, safe.y / h};
  rt->anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
  rt->sizeDelta = {0, 0};
  rt->anchoredPosition = {0, 0};
}

}  // namespace engine
