/*
 * Fits the element's anchors to the safe area again on every update. Each pass reads the screen
 * size and the reported area, SafeAreaFor picks that area or the fixed fractions, and AnchorsFor
 * turns the pixels into anchors. A rotation or resize therefore needs no event of its own.
 */
#include "menus/widgets/ui_safe_area_handler.h"

#include <algorithm>

#include "core/helpers/utilities.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr float kWideAspect = 2;

}  // namespace

engine::Rect UISafeAreaHandler::SafeAreaFor(engine::Rect reported, float screenWidth, float screenHeight) const {
  // The height test comes first so the division never meets a zero. 2400 x 1080 gives 2.22 and
  // goes on to the edge test; 1920 x 1080 gives 1.78 and keeps the reported area.
  if (screenHeight <= 0 || screenWidth / screenHeight < kWideAspect || reported.x != 0) return reported;
  const engine::Rect& n = AndroidNormalizedSafeArea;
  return {n.x * screenWidth, n.y * screenHeight, n.width * screenWidth, n.height * screenHeight};
}

void UISafeAreaHandler::AnchorsFor(engine::Rect safe, float screenWidth, float screenHeight, engine::Vec2& min,
                                   engine::Vec2& max) {
  float w = std::max(1.0f, screenWidth), h = std::max(1.0f, screenHeight);
  min = {std::clamp(safe.x / w, 0.0f, 1.0f), std::clamp(safe.y / h, 0.0f, 1.0f)};
  engine::Vec2 far{(safe.x + safe.width) / w, (safe.y + safe.height) / h};
  if (far.x > 1 || far.y > 1) {
    static bool warned = false;
    if (!warned) engine::Log::Info("UISafeAreaHandler: the safe area ends past the screen; its edge is kept on it");
    warned = true;
  }
  // The lower bound is min, not 0, so the far anchor cannot fall before the near one.
  max = {std::clamp(far.x, min.x, 1.0f), std::clamp(far.y, min.y, 1.0f)};
}

void UISafeAreaHandler::Update() {
  // Removed before any anchor is touched, so the element keeps the anchors it had.
  if (Utilities::IsIPhonePlus()) {
    engine::Destroy(this);
    return;
  }
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt) return;
  float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  engine::Vec2 min, max;
  AnchorsFor(SafeAreaFor(engine::SafeArea::Get(), w, h), w, h, min, max);
  rt->SetAnchorMin(min);
  rt->SetAnchorMax(max);
}

void UISafeAreaHandler::Register() {
  engine::ComponentRegistry::Register<UISafeAreaHandler>("UISafeAreaHandler");
}
