// How a screen presents itself while it is the top of the menu stack: the shared
// decoration around it (background, side bar, dimmer, the parts of the top bar), the
// canvas's pixel snapping, and the enter and leave notifications the stack wires.
#pragma once

#include <functional>

#include "engine/core/math.h"

struct MenuSettings {
  using OnMenuChange = std::function<void()>;

  OnMenuChange onEnter;  // runs when the screen becomes or stays the top
  OnMenuChange onLeave;  // runs when it stops being the top or is hidden
  bool useDimmer = false;
  bool useBg = false;
  bool hidePrev = false;      // every lower screen fully transparent
  bool hideOnlyPrev = false;  // only the screen directly below
  bool showTopCurrencies = false;
  bool showTopCurrencyButtons = false;
  bool showTopChests = false;
  bool showTopExitButton = false;
  bool showTopSubInfo = false;  // kept with the screen's data; nothing reads it
  bool showTopBackground = false;
  bool showSideMenu = false;
  bool dimSideMenu = false;  // the side bar shows but takes no presses
  bool pixelPerfect = true;
  engine::Color dimmerColor{0, 0, 0, 162.0f / 255.0f};
};
