// Small builders for UI tests: a canvas over the screen and elements inside it.
#pragma once

#include <memory>

#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

inline void SetScreen(int w, int h) {
  engine::RenderModule::Current()->SetBackend(std::make_unique<engine::NullBackend>(w, h));
}

inline engine::GameObject* MakeCanvas(const char* name = "Canvas", int order = 0) {
  auto* g = engine::GameObject::Create(name);
  auto* c = g->AddComponent<engine::Canvas>();
  c->sortingOrder = order;
  return g;
}

struct Place {
  engine::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  engine::Vec2 size{100, 100}, position{0, 0};
};

// Centred in its parent with this size and offset.
inline Place Centered(engine::Vec2 size, engine::Vec2 position = {0, 0}) {
  Place p;
  p.size = size;
  p.position = position;
  return p;
}

inline engine::RectTransform* MakeElement(engine::GameObject* parent, const char* name, Place p = {}) {
  auto* g = engine::GameObject::Create(name, &parent->transform());
  auto* rt = g->AddComponent<engine::RectTransform>();
  rt->SetAnchorMin(p.anchorMin);
  rt->SetAnchorMax(p.anchorMax);
  rt->SetPivot(p.pivot);
  rt->SetSizeDelta(p.size);
  rt->SetAnchoredPosition(p.position);
  return rt;
}

// An element with an image and a button that counts its clicks.
inline engine::Button* MakeButton(engine::GameObject* parent, const char* name, Place p, int* clicks) {
  auto* rt = MakeElement(parent, name, p);
  rt->gameObject().AddComponent<engine::UiImage>();
  auto* b = rt->gameObject().AddComponent<engine::Button>();
  if (clicks) b->AddListener([clicks] { ++*clicks; });
  return b;
}

// Pixels the offscreen backend's last frame lit (its red channel past half) on the
// black it clears to.
inline int LitPixels() {
  const engine::Image& frame = engine::RenderModule::Current()->backendAs<engine::OffscreenBackend>()->Capture();
  int lit = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) lit += (frame.At(x, y) & 0xFF) > 127 ? 1 : 0;
  return lit;
}

}  // namespace ui_test
