// TouchButton: a UI button read every frame as held or not, for the battle's drive,
// fire and booster controls. A finger that touches the button, or slides onto it,
// holds it; lifting the finger or sliding off releases it. Several fingers may hold
// it at once. A mouse holds it while its button is pressed over it (merely hovering
// does not). On the desktop the keys listed in `keys` hold it too, while the button
// is active. Disabling the button releases it.
#pragma once

#include <vector>

#include "engine/input/input.h"
#include "engine/ui/button.h"

class TouchButton : public engine::Button {
 public:
  bool isTriggered = false;  // a press began since the last IsTriggered read
  bool isDown = false;       // a pointer (finger) holds the button
  std::vector<engine::Key> keys;

  // Held by a pointer, or by one of its keys while the button is active.
  bool IsDown() const;
  // True once per press: reads and clears isTriggered.
  bool IsTriggered();

  void OnPointerEnter(const engine::UiPointerEvent& e) override;
  void OnPointerExit(const engine::UiPointerEvent& e) override;
  void OnPointerDown(const engine::UiPointerEvent& e) override;
  void OnPointerUp(const engine::UiPointerEvent& e) override;

  static void Register();

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void Hold(int pointerId);
  void Let(int pointerId);
  bool KeyHeld() const;

  std::vector<int> holders_;  // pointers holding the button
};
