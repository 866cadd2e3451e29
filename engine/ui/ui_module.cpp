/*
 * Flattens the enabled canvases into one list of graphics, bottom first, each with the clip, alpha
 * and blocking it inherits. Drawing walks that list forwards and Raycast walks it backwards, so
 * what is seen on top is also hit first. Pointer events pass through HandlePointer, which keeps
 * the pressed, clicked, dragged and hovered targets of each pointer between events and sends the
 * handler calls. Each render rebuilds the layout before collecting, because clips come from the
 * laid-out rectangles.
 */
#include "engine/ui/ui_module.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

PixelRect ToPixels(const Rect& r) {
  // Rounds outwards, so a pixel that is partly covered stays inside: 10.2 to 20.4 becomes 10 to
  // 21.
  return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
          static_cast<int>(std::ceil(r.xMax())), static_cast<int>(std::ceil(r.yMax()))};
}

bool Inside(const PixelRect& r, Vec2 p) { return p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1; }

// The nearest enabled component of kind I on the object or above it.
template <typename I>
Component* FindHandler(GameObject* g) {
  for (; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr) {
    if (!g->GetComponent<I>()) continue;
    // An object whose handlers are all disabled does not end the search; it goes on with the
    // parent.
    for (auto& c : g->components())
      if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return c.get();
  }
  return nullptr;
}

// The handle is resolved at the time of the call, so a target that was destroyed or disabled since
// the press is skipped.
template <typename I, typename F>
void Send(const Handle<Component>& h, F fn) {
  if (Component* c = h.Get())
    if (c->isActiveAndEnabled())
      if (auto* i = dynamic_cast<I*>(c)) fn(*i);
}

template <typename I, typename F>
void SendToObject(GameObject* g, F fn) {
  if (!g || !g->GetComponent<I>()) return;
  // Handles are gathered before the first call, since a handler may add or destroy components of
  // this object.
  std::vector<Handle<Component>> list;
  for (auto& c : g->components())
    if (dynamic_cast<I*>(c.get())) list.emplace_back(c.get());
  for (auto& h : list) Send<I>(h, fn);
}

// Canvases that sort on their own, bottom first.
std::vector<Canvas*> SortedCanvases() {
  std::vector<Canvas*> list;
  for (Canvas* c : Canvas::Enabled())
    if (c->sortsOnItsOwn()) list.push_back(c);
  std::stable_sort(list.begin(), list.end(), [](Canvas* a, Canvas* b) {
    if (a->effectiveSortingOrder() != b->effectiveSortingOrder())
      return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    // Equal orders fall back to the serial, which keeps the result independent of the order of the
    // enabled list.
    return a->serial() < b->serial();
  });
  return list;
}

}  // namespace

UiModule* UiModule::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<UiModule>() : nullptr;
}

UiModule::UiModule() {
  Localization::Reset();
  Localization::LoadAll();
  SafeArea::Reset();
  if (InputField* f = InputField::Focused()) f->Unfocus();
  UiLayout::MarkDirty();
}

// The term tables, the language and the safe area are the engine's: none outlives it.
UiModule::~UiModule() {
  Localization::Reset();
  SafeArea::Reset();
}

// The inherited values are passed by copy, so a group or mask affects its own subtree and not its
// siblings. A group at 0.5 under another at 0.5 gives 0.25, or 0.5 when it ignores its parents. An
// object's graphics are listed before its children's, so children draw over them.
void UiModule::CollectTree(GameObject& g, float alpha, PixelRect clip, bool blocks, bool pixelPerfect) {
  if (!g.activeInHierarchy()) return;
  g.ForEachComponent<CanvasGroup>([&](CanvasGroup& group) {
    if (!group.enabled()) return;
    alpha = group.ignoreParentGroups ? Mathf::Clamp01(group.alpha) : alpha * Mathf::Clamp01(group.alpha);
    blocks = group.ignoreParentGroups ? group.blocksRaycasts : blocks && group.blocksRaycasts;
  });
  // Applied before the object's own graphics are added, so the mask clips those too.
  if (auto* mask = g.GetComponent<RectMask>(); mask && mask->enabled())
    if (auto* rt = g.GetComponent<RectTransform>()) clip = clip.Intersect(ToPixels(rt->ScreenRect()));
  g.ForEachComponent<Graphic>([&](Graphic& gr) {
    if (gr.isActiveAndEnabled()) items_.push_back({&gr, clip, alpha, blocks, pixelPerfect});
  });
  Transform& t = g.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i)->gameObject();
    // Such a canvas is left to the sorted list in Collect; walking it here as well would list its
    // graphics twice.
    if (auto* cv = child.GetComponent<Canvas>(); cv && cv->isActiveAndEnabled() && cv->overrideSorting) continue;
    CollectTree(child, alpha, clip, blocks, pixelPerfect);
  }
}

void UiModule::Collect() {
  items_.clear();
  PixelRect screen{0, 0, Screen::width(), Screen::height()};
  for (Canvas* c : SortedCanvases()) {
    float alpha = 1;
    bool blocks = true;
    PixelRect clip = screen;
    // A canvas of its own below another starts from what lies above it.
    if (Transform* p = c->transform().parent()) {
      alpha = UiGroups::Alpha(p->gameObject());
      blocks = UiGroups::BlocksRaycasts(p->gameObject());
      for (Transform* a = p; a; a = a->parent())
        if (auto* m = a->gameObject().GetComponent<RectMask>(); m && m->enabled())
          if (auto* rt = a->gameObject().GetComponent<RectTransform>()) clip = clip.Intersect(ToPixels(rt->ScreenRect()));
    }
    CollectTree(c->gameObject(), alpha, clip, blocks, c->rootCanvas()->pixelPerfect || c->pixelPerfect);
  }
  collectedFrame_ = Time::frameCount();
}

std::vector<Graphic*> UiModule::DrawOrder() {
  Collect();
  std::vector<Graphic*> out;
  out.reserve(items_.size());
  for (const Item& item : items_) out.push_back(item.graphic);
  return out;
}

Graphic* UiModule::Raycast(Vec2 screen) {
  // The last layout, and the targets as they are now (groups may have stopped blocking).
  Collect();
  // A graphic that is no target, does not block or is clipped at this point lets the search go on
  // to what lies below. Alpha is not tested, so a fully transparent target still catches the
  // pointer.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!it->graphic->raycastTarget || !it->blocks || !Inside(it->clip, screen)) continue;
    if (auto* rt = it->graphic->rectTransform(); rt && rt->ContainsScreenPoint(screen)) return it->graphic;
  }
  return nullptr;
}

void UiModule::UpdateHover(PointerState& s, GameObject* hit, const UiPointerEvent& e) {
  std::vector<Handle<GameObject>> chain;
  // The chain runs from the hit object up to its root, so a parent stays hovered while the pointer
  // moves between its children. Going from a button to an icon in one panel exits the button and
  // enters the icon, and the panel hears nothing. Exits run from the inside out, enters from the
  // outside in.
  for (GameObject* g = hit; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
    chain.emplace_back(g);
  auto contains = [](const std::vector<Handle<GameObject>>& v, const Handle<GameObject>& h) {
    return std::find(v.begin(), v.end(), h) != v.end();
  };
  auto old = s.hovered;
  s.hovered = chain;
  for (auto& h : old)
    if (!contains(chain, h)) SendToObject<PointerExitHandler>(h.Get(), [&](PointerExitHandler& x) { x.OnPointerExit(e); });
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!contains(old, *it)) SendToObject<PointerEnterHandler>(it->Get(), [&](PointerEnterHandler& x) { x.OnPointerEnter(e); });
}

void UiModule::Release(int id, PointerState& s, const UiPointerEvent& e, bool canceled, bool touch) {
  // Found before any handler runs, so a control that hides itself on the pointer up can still get
  // its click target matched.
  Graphic* hit = canceled ? nullptr : Raycast(e.position);
  GameObject* hitObject = hit ? &hit->gameObject() : nullptr;
  Send<PointerUpHandler>(s.press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
  // A click needs the same handler under the release as under the press, so sliding off a button
  // before letting go cancels it.
  if (!canceled && s.eligibleForClick && s.click && FindHandler<PointerClickHandler>(hitObject) == s.click.Get())
    Send<PointerClickHandler>(s.click, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
  if (s.dragging) Send<DragHandler>(s.drag, [&](DragHandler& h) { h.OnEndDrag(e); });
  s.press.Reset();
  s.click.Reset();
  s.drag.Reset();
  s.dragging = false;
  s.eligibleForClick = false;
  if (touch || canceled) {
    UpdateHover(s, nullptr, e);  // a lifted finger is over nothing
    // This ends the life of s, which refers into the map, so nothing may use it afterwards. A
    // mouse keeps its entry, as it goes on hovering.
    pointers_.erase(id);
  } else {
    UpdateHover(s, hitObject, e);
  }
}

void UiModule::HandlePointer(const PointerEvent& pe) {
  PointerState& s = pointers_[pe.pointerId];
  UiPointerEvent e{pe.pointerId, pe.position, s.pressPosition, pe.delta};
  s.position = pe.position;
  switch (pe.phase) {
    case PointerPhase::Began: {
      Graphic* hit = Raycast(pe.position);
      GameObject* g = hit ? &hit->gameObject() : nullptr;
      s.pressPosition = pe.position;
      e.pressPosition = pe.position;
      UpdateHover(s, g, e);
      s.press = FindHandler<PointerDownHandler>(g);
      s.click = FindHandler<PointerClickHandler>(g);
      s.drag = FindHandler<DragHandler>(g);
      s.dragging = false;
      s.eligibleForClick = true;
      if (InputField* f = InputField::Focused(); f && s.click.Get() != f) f->Unfocus();
      Send<PointerDownHandler>(s.press, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
      if (!s.press) s.press = s.click;  // the up goes where the click would
      break;
    }
    case PointerPhase::Moved:
    case PointerPhase::Stationary: {
      Graphic* hit = Raycast(pe.position);
      UpdateHover(s, hit ? &hit->gameObject() : nullptr, e);
      // Measured from the press position, so many small moves add up to a drag. The event that
      // crosses the threshold sends both the begin and the first drag call.
      if (s.drag && !s.dragging && (pe.position - s.pressPosition).Magnitude() >= dragThreshold) {
        s.dragging = true;
        // A component that took the press and also handles the drag keeps both, and can still be
        // clicked on release.
        if (s.press.Get() != s.drag.Get()) {
          // The drag takes over: the pressed control lets go without a click.
          Send<PointerUpHandler>(s.press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
          s.press.Reset();
          s.eligibleForClick = false;
        }
        Send<DragHandler>(s.drag, [&](DragHandler& h) { h.OnBeginDrag(e); });
      }
      if (s.dragging) Send<DragHandler>(s.drag, [&](DragHandler& h) { h.OnDrag(e); });
      break;
    }
    case PointerPhase::Ended:
      Release(pe.pointerId, s, e, false, pe.isTouch);
      break;
    case PointerPhase::Canceled:
      Release(pe.pointerId, s, e, true, pe.isTouch);
      break;
    case PointerPhase::Hover: {
      Graphic* hit = Raycast(pe.position);
      UpdateHover(s, hit ? &hit->gameObject() : nullptr, e);
      break;
    }
  }
}

void UiModule::OnInput() {
  InputModule* in = InputModule::Current();
  if (!in) return;
  // A copy, so the list stays the same while handlers run.
  auto events = in->pointerEvents();
  for (const PointerEvent& e : events) HandlePointer(e);
  if (InputField* f = InputField::Focused()) {
    Handle<InputField> h(f);
    // Typed text goes in before the frame's keys, so Return submits what was typed in the same
    // frame.
    if (!in->text().empty()) f->Type(in->text());
    for (const KeyEvent& k : in->keyEvents()) {
      // Submitting may destroy the field, so the handle is tested before each key.
      if (!h || !k.down) continue;
      if (k.key == Key::Backspace) h->Backspace();
      else if (k.key == Key::Return) h->Submit();
    }
  }
}

void UiModule::DrawCanvases(DrawList& list) {
  // The items hold plain pointers to graphics, so a list from an earlier frame is not reused.
  if (collectedFrame_ != Time::frameCount()) Collect();
  float h = static_cast<float>(Screen::height());
  for (const Item& it : items_) {
    UiDrawContext ctx{list, h, it.alpha, it.clip, it.pixelPerfect};
    it.graphic->Draw(ctx);
  }
}

void UiModule::OnRender() {
  UiLayout::Rebuild();
  Collect();
  // The overlay is added once; without a render module the token stays 0 and the next render tries
  // again.
  if (!overlayToken_)
    if (RenderModule* r = RenderModule::Current())
      overlayToken_ = r->AddOverlay(1000, [this](DrawList& list) { DrawCanvases(list); });
}

void UiModule::OnShutdown() {
  // The overlay callback holds a pointer to this module, so it must be removed before the module
  // goes away. Presses and drags in progress are dropped without an up or end call.
  if (overlayToken_)
    if (RenderModule* r = RenderModule::Current()) r->RemoveSource(overlayToken_);
  overlayToken_ = 0;
  items_.clear();
  pointers_.clear();
}

}  // namespace engine
