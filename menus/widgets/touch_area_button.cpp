/*
 * Shows or hides its own whole object and passes listener calls on to the button it holds; without
 * a button those calls do nothing.
 */
#include "menus/widgets/touch_area_button.h"

#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

void TouchAreaButton::SetActive(bool active) { gameObject().SetActive(active); }

void TouchAreaButton::AddListener(std::function<void()> action) {
  // An empty action is dropped here and does not reach the button.
  if (button && action) button->AddListener(std::move(action));
}

void TouchAreaButton::RemoveAllListeners() {
  // Not limited to the listeners added through this class.
  if (button) button->RemoveAllListeners();
}

void TouchAreaButton::Register() {
  engine::ComponentRegistry::Register<TouchAreaButton>("TouchAreaButton")
      .Field("button", &TouchAreaButton::button)
      .Field("mainText", &TouchAreaButton::mainText)
      .Field("additionalText", &TouchAreaButton::additionalText)
      .Field("buttonBackground", &TouchAreaButton::buttonBackground)
      .Field("icon", &TouchAreaButton::icon);
}
