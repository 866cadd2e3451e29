// The base of every screen and popup. A screen is one object under the menu container
// with a canvas and a canvas group on its root; the menu stack shows and hides it and
// tells it when it becomes the top (OnEnter) and when it stops being the top (OnLeave).
//
// MenuScreen is what the stack handles without knowing the type; MenuBase<T> adds the
// cached instance of each screen type, filled by MenuController::GetMenu<T> (and by a
// few screens themselves when they are created).
#pragma once

#include <string>

#include "core/menu/menu_settings.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"

namespace engine {
class Canvas;
class CanvasGroup;
}  // namespace engine

class MenuScreen : public engine::Component {
 public:
  MenuSettings settings;

  virtual void OnEnter() {}
  virtual void OnLeave() {}

  engine::Canvas* canvas() const;
  engine::CanvasGroup* canvasGroup() const;

  // Reads "settings": { "useDimmer": true, ... } from a screen file.
  static void ReadSettings(MenuScreen& screen, const nlohmann::json& j, engine::PropertyContext& ctx);
};

template <typename T>
class MenuBase : public MenuScreen {
 public:
  static inline engine::Handle<T> instance;

  // Registers the screen type under its name with its "settings" property; the caller
  // may add fields of its own to the returned type.
  static engine::ComponentType<T> Register(const std::string& name) {
    auto type = engine::ComponentRegistry::Register<T>(name);
    type.Property("settings", [](T& t, const nlohmann::json& j, engine::PropertyContext& ctx) {
      ReadSettings(t, j, ctx);
    });
    return type;
  }
};
