/*
 * Builds tweens that move one value of a UI component towards an end value. Each public function
 * hands Of a getter and a setter for that value, and Of wraps them so that they reach the
 * component through a handle.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::UiTweens {
namespace {
// A tween of one member of a component, read and written through a handle.
template <typename C, typename V, typename Get, typename Set>
Tween Of(C& c, V end, float duration, Get get, Set set) {
  // The tween can outlive the component, so the lambdas hold a handle rather than the reference.
  // Once it no longer resolves, reads give V{} and writes do nothing.
  Handle<C> h(&c);
  return Tweens::To(std::function<V()>([h, get]() -> V { return h ? get(*h) : V{}; }),
                    std::function<void(V)>([h, set](V v) { if (h) set(*h, v); }), end, duration)
      .SetTarget(&c.gameObject());
}
}  // namespace

Tween AnchorPos(RectTransform& rt, Vec2 end, float duration) {
  return Of(rt, end, duration, [](RectTransform& r) { return r.anchoredPosition(); },
            [](RectTransform& r, Vec2 v) { r.SetAnchoredPosition(v); });
}
Tween SizeDelta(RectTransform& rt, Vec2 end, float duration) {
  return Of(rt, end, duration, [](RectTransform& r) { return r.sizeDelta(); },
            [](RectTransform& r, Vec2 v) { r.SetSizeDelta(v); });
}
// Writes the whole colour, so running it beside Fade on the same graphic makes both set alpha.
Tween ColorTo(Graphic& g, Color end, float duration) {
  return Of(g, end, duration, [](Graphic& x) { return x.color; }, [](Graphic& x, Color v) { x.color = v; });
}
Tween Fade(Graphic& g, float alpha, float duration) {
  return Of(g, alpha, duration, [](Graphic& x) { return x.color.a; }, [](Graphic& x, float v) { x.color.a = v; });
}
Tween Fade(CanvasGroup& group, float alpha, float duration) {
  return Of(group, alpha, duration, [](CanvasGroup& x) { return x.alpha; },
            [](CanvasGroup& x, float v) { x.alpha = v; });
}
Tween Fill(UiImage& image, float end, float duration) {
  return Of(image, end, duration, [](UiImage& x) { return x.fillAmount(); },
            [](UiImage& x, float v) { x.SetFillAmount(v); });
}

}  // namespace engine::UiTweens
