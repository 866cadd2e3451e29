// Small components the menu screens are built from.
#pragma once

#include <string>

#include "engine/scene/component.h"

// Loads a screen file under its own object when it is created: how the "Menu" scene
// brings in the menu controller's layout.
class UiScreenLoader : public engine::Component {
 public:
  std::string screen;

 protected:
  void Awake() override;
};

// A button that hides the screen it lies in (the OK of the small notices).
class HideMenuButton : public engine::Component {
 protected:
  void Start() override;
};
