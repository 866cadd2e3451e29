/*
 * Keeps the ids of the pointers holding the button and derives isDown from that list, while keys
 * are polled afresh at each IsDown call. Pointer events change the list through Hold and Let; a
 * new press, by pointer or key, also latches isTriggered until IsTriggered reads it. The
 * overridden handlers call the Button's own version first, so its behaviour is kept.
 */
#include "battle/input/touch_button.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

#include "engine/scene/templates.h"

namespace {

// A pointer that is pressed now: every finger, the mouse only with a button down.
bool PointerPressed(int id) {
  const engine::InputModule* in = engine::InputModule::Current();
  const engine::Pointer* p = in ? in->FindPointer(id) : nullptr;
  // An unknown id, or a pointer whose phase is Ended or Canceled, counts as not pressed, so it
  // cannot start a hold on entering.
  return p && p->phase != engine::PointerPhase::Ended && p->phase != engine::PointerPhase::Canceled;
}

}  // namespace

bool TouchButton::IsDown() const { return isDown || KeyHeld(); }

bool TouchButton::IsTriggered() {
  if (!isTriggered) return false;
  isTriggered = false;
  return true;
}

bool TouchButton::KeyHeld() const {
  if (!isActiveAndEnabled()) return false;
  return std::any_of(keys.begin(), keys.end(), [](engine::Key k) { return engine::Input::GetKey(k); });
}

void TouchButton::Hold(int pointerId) {
  // Entering and pressing can both report the same pointer, so an id is added only when it is new.
  if (std::find(holders_.begin(), holders_.end(), pointerId) == holders_.end()) holders_.push_back(pointerId);
  isDown = true;
}

void TouchButton::Let(int pointerId) {
  std::erase(holders_, pointerId);
  // With pointers 0 and 1 holding, letting go of 0 leaves 1 in the list and the button stays down.
  // An id that is not listed changes nothing.
  isDown = !holders_.empty();
}

void TouchButton::OnPointerEnter(const engine::UiPointerEvent& e) {
  Button::OnPointerEnter(e);
  if (PointerPressed(e.pointerId)) Hold(e.pointerId);
}

void TouchButton::OnPointerExit(const engine::UiPointerEvent& e) {
  Button::OnPointerExit(e);
  Let(e.pointerId);
}

void TouchButton::OnPointerDown(const engine::UiPointerEvent& e) {
  Button::OnPointerDown(e);
  Hold(e.pointerId);
  isTriggered = true;
}

void TouchButton::OnPointerUp(const engine::UiPointerEvent& e) {
  Button::OnPointerUp(e);
  Let(e.pointerId);
}

void TouchButton::Update() {
  for (engine::Key k : keys)
    if (engine::Input::GetKeyDown(k)) isTriggered = true;
}

void TouchButton::OnDisable() {
  Button::OnDisable();
  // Forgetting the holders keeps a finger that was down at this moment from still counting when
  // the button is enabled again.
  holders_.clear();
  isDown = false;
}

void TouchButton::Register() {
  // The Button's properties are copied during this call, so Button has to be registered earlier
  // for them to be taken over.
  auto type = engine::ComponentRegistry::Register<TouchButton>("TouchButton");
  // Everything a Button takes, read by the Button's own schema.
  if (const engine::ComponentTypeInfo* button = engine::ComponentRegistry::Find("Button"))
    for (const auto& [name, setter] : button->properties)
      type.Property(name, [setter](TouchButton& b, const nlohmann::json& j, engine::PropertyContext& ctx) {
        setter(b, j, ctx);
      });
  type.Property("keys", [](TouchButton& b, const nlohmann::json& j, engine::PropertyContext& ctx) {
    static const std::map<std::string, engine::Key> names = {
        {"Left", engine::Key::Left}, {"Right", engine::Key::Right}, {"Up", engine::Key::Up},
        {"Down", engine::Key::Down}, {"A", engine::Key::A},         {"D", engine::Key::D},
        {"B", engine::Key::B},       {"Space", engine::Key::Space}, {"Return", engine::Key::Return}};
    if (!j.is_array()) {
      ctx.Error("expected an array of key names");
      return;
    }
    // The array replaces any earlier keys; a name that cannot be read is skipped and the others
    // are kept.
    b.keys.clear();
    for (const auto& k : j) {
      engine::Key key{};
      if (engine::ReadEnum(k, names, key, ctx)) b.keys.push_back(key);
    }
  });
}
