// The three-state button of the menus: Default, Toggled and Disabled, each with its own
// sprite and the objects it shows, and a click action for Default and for Toggled. A
// disabled button takes the press and does nothing; it shows its disabled sprite
// untinted and, when it has one, lowers its opacity group.
//
// A button without a sprite set of its own uses the catalogue's shared set: the rounded
// one when `rounded` is set, else the default one.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class CanvasGroup;
struct Sprite;
}  // namespace engine

enum class ButtonState { Default = 0, Toggled = 1, Disabled = 2 };

class ToggleButton : public engine::Component {
 public:
  bool rounded = false;
  engine::Handle<engine::Button> button;  // its own button when not set
  std::vector<engine::Handle<engine::GameObject>> setActiveWhenDefault;
  std::vector<engine::Handle<engine::GameObject>> setActiveWhenToggled;
  std::vector<engine::Handle<engine::GameObject>> setActiveWhenDisabled;
  engine::Handle<engine::CanvasGroup> lowerOpacityWhenDisabled;
  float alphaWhenDisabled = 0.5f;
  ButtonSprites buttonSprites;  // sprite names
  ButtonState currentState = ButtonState::Default;
  std::function<void()> defaultCallback;
  std::function<void()> toggledCallback;

  void SetToggled(bool toggled);
  void SetDisabled();
  // Stores the action of a press in Default or in Toggled; any other state is ignored.
  void SetOnClick(ButtonState state, std::function<void()> callback);

  // The sprite set in use (the shared one when this button has none of its own).
  const ButtonSprites& sprites() const { return buttonSprites; }

  static void Register();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void UseSharedSpritesIfNone();
  void OnClick();
  engine::Button* Target();
  void ShowSprite(const std::string& name);
  int clickToken_ = 0;
  engine::Handle<engine::Button> wired_;
};
