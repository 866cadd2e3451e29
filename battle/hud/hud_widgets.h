// Small widget operations the battle's screens share (the HUD, the revive popup, the
// game-over screen): show or hide a widget that may be missing, its rect, a text, a
// localized parameter, a sprite at its native size.
#pragma once

#include <string>

#include "engine/render/sprites.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localize.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace hud_widgets {

inline void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* g = object.Get()) g->SetActive(shown);
}
inline void SetShown(engine::Component* widget, bool shown) {
  if (widget) widget->gameObject().SetActive(shown);
}
inline engine::RectTransform* RectOf(engine::Component* widget) {
  return widget ? widget->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}
inline void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}
// A localized text's parameter; a text without parameters shows the value itself.
inline void SetParameter(const engine::Handle<engine::Text>& text, const std::string& name, const std::string& value) {
  engine::Text* t = text.Get();
  if (!t) return;
  if (auto* params = t->gameObject().GetComponent<engine::LocalizationParams>()) params->SetParameterValue(name, value);
  else t->SetText(value);
}
// Shows the named sprite at its native size; an unknown or empty name keeps the look.
inline void ShowSprite(engine::UiImage* image, const std::string& sprite) {
  if (!image || sprite.empty()) return;
  if (auto s = engine::Sprites::Get(sprite)) {
    image->SetSprite(s);
    image->SetNativeSize();
  }
}

}  // namespace hud_widgets
