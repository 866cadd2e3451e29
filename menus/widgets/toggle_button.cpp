/*
 * Keeps one current state and brings the sprite, the button's interactability, the object lists
 * and the opacity into line with it. SetToggled and SetDisabled make the whole change at once. A
 * press only reads the state and runs the stored action; it does not flip the state, so the owner
 * calls SetToggled when the action has succeeded or failed as it sees fit.
 */
#include "menus/widgets/toggle_button.h"

#include <nlohmann/json.hpp>

#include "battle/level/node_list.h"
#include "core/catalogue/variables.h"
#include "engine/content/content_problem.h"
#include "engine/render/sprites.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace {

// Entries whose object is gone or was not set are skipped.
void SetAll(const std::vector<engine::Handle<engine::GameObject>>& objects, bool active) {
  for (const auto& o : objects)
    if (o) o->SetActive(active);
}

}  // namespace

void ToggleButton::Awake() { UseSharedSpritesIfNone(); }

void ToggleButton::UseSharedSpritesIfNone() {
  // The default sprite alone decides: a button that names only a disabled or toggled sprite has
  // its whole set replaced by the shared one.
  if (!buttonSprites.defaultState.empty()) return;
  const Variables& v = Variables::instance();
  buttonSprites = rounded ? v.roundedButtonSprites : v.defaultButtonSprites;
}

engine::Button* ToggleButton::Target() {
  // Looked up on first need and kept, so the setters can reach the button before Start has run. If
  // the handle becomes empty, the next call searches again.
  if (!button) button = GetComponent<engine::Button>();
  return button.Get();
}

void ToggleButton::Start() {
  engine::Button* b = Target();
  if (!b) return;
  // Remembers which button has the listener: a second Start with the same button must not add
  // another, or one press would run the action twice.
  if (wired_.Get() != b) {
    engine::Handle<ToggleButton> self(this);
    clickToken_ = b->AddListener([self] {
      if (ToggleButton* t = self.Get()) t->OnClick();
    });
    wired_ = b;
  }
  // SetDisabled makes the button non-interactable; a white tint then leaves the disabled sprite in
  // its own colours.
  b->disabledColor = engine::Color::White();
}

void ToggleButton::OnClick() {
  switch (currentState) {
    case ButtonState::Default:
      if (defaultCallback) defaultCallback();
      break;
    case ButtonState::Toggled:
      if (toggledCallback) toggledCallback();
      break;
    case ButtonState::Disabled:
      break;
  }
}

void ToggleButton::SetOnClick(ButtonState state, std::function<void()> callback) {
  // One action is kept for each of the two states. A later call replaces it, and an empty function
  // makes the press do nothing.
  if (state == ButtonState::Default) defaultCallback = std::move(callback);
  else if (state == ButtonState::Toggled) toggledCallback = std::move(callback);
}

void ToggleButton::ShowSprite(const std::string& name) {
  engine::Button* b = Target();
  if (!b) return;
  // The button's target graphic comes first, then a graphic on the button's own object. An empty
  // name keeps the present picture instead of clearing it.
  engine::Graphic* g = b->targetGraphic ? b->targetGraphic.Get() : b->GetComponent<engine::Graphic>();
  if (auto* image = dynamic_cast<engine::UiImage*>(g); image && !name.empty()) image->SetSprite(engine::Sprites::Get(name));
}

void ToggleButton::SetToggled(bool toggled) {
  // Repeated here because a screen may call this before Awake has filled in the shared sprites.
  UseSharedSpritesIfNone();
  currentState = toggled ? ButtonState::Toggled : ButtonState::Default;
  ShowSprite(toggled ? buttonSprites.toggledState : buttonSprites.defaultState);
  if (engine::Button* b = Target()) b->interactable = true;
  SetAll(setActiveWhenDisabled, false);
  // For an object on several lists the last write wins: one on both the Default and the Toggled
  // list ends hidden in Default and shown in Toggled.
  SetAll(setActiveWhenDefault, !toggled);
  SetAll(setActiveWhenToggled, toggled);
  // Returns to full opacity, not to a remembered earlier value.
  if (lowerOpacityWhenDisabled) lowerOpacityWhenDisabled->alpha = 1;
}

void ToggleButton::SetDisabled() {
  currentState = ButtonState::Disabled;
  ShowSprite(buttonSprites.disabledState);
  if (engine::Button* b = Target()) b->interactable = false;
  SetAll(setActiveWhenDefault, false);
  SetAll(setActiveWhenToggled, false);
  // Written last, so an object that is also on another list still ends up shown.
  SetAll(setActiveWhenDisabled, true);
  if (lowerOpacityWhenDisabled) lowerOpacityWhenDisabled->alpha = alphaWhenDisabled;
}

void ToggleButton::Register() {
  auto type = engine::ComponentRegistry::Register<ToggleButton>("ToggleButton");
  type.Field("rounded", &ToggleButton::rounded)
      .Field("button", &ToggleButton::button)
      .Field("lowerOpacityWhenDisabled", &ToggleButton::lowerOpacityWhenDisabled)
      .Field("alphaWhenDisabled", &ToggleButton::alphaWhenDisabled)
      .Property(
          "buttonSprites",
          [](ToggleButton& t, const nlohmann::json& j, engine::PropertyContext& ctx) {
            if (!j.is_object()) {
              ctx.Error("expected an object with defaultState, disabledState and toggledState");
              return;
            }
            auto read = [&](const char* key, std::string& out) {
              auto it = j.find(key);
              // A missing key leaves its name as it was. An empty name is accepted too and is not
              // checked against the known sprites.
              if (it == j.end()) return;
              if (!it->is_string()) {
                ctx.Error(std::string(key) + ": expected a sprite name");
                return;
              }
              out = it->get<std::string>();
              if (!out.empty()) ctx.CheckName(engine::RefKind::Sprite, out);
            };
            for (auto& [key, value] : j.items())
              if (key != "defaultState" && key != "disabledState" && key != "toggledState")
                ctx.Error("unknown key '" + key + "'");
            read("defaultState", t.buttonSprites.defaultState);
            read("disabledState", t.buttonSprites.disabledState);
            read("toggledState", t.buttonSprites.toggledState);
          },
          [](const nlohmann::json& j, const std::string& path, const engine::ReferenceSink& sink) {
            // This second function only lists the sprite names for the reference sink; a wrong
            // shape is reported by the reader above, so here it is passed over.
            if (!j.is_object()) return;
            auto names = engine::NamesOf(engine::RefKind::Sprite);
            for (const char* key : {"defaultState", "disabledState", "toggledState"})
              if (auto it = j.find(key); it != j.end()) names(*it, engine::JsonPath(path, key), sink);
          });
  battle_content::NodeList(type, "setActiveWhenDefault", &ToggleButton::setActiveWhenDefault);
  battle_content::NodeList(type, "setActiveWhenToggled", &ToggleButton::setActiveWhenToggled);
  battle_content::NodeList(type, "setActiveWhenDisabled", &ToggleButton::setActiveWhenDisabled);
}
