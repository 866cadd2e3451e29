// Fits its element to the part of the screen the device leaves free. On a wide screen
// (width / height of 2 or more) whose reported safe area starts at the left edge, the
// device is taken to report no notch, and a fixed rectangle (screen fractions) stands in
// for it. The rectangle's far edges are kept on the screen.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

class UISafeAreaHandler : public engine::Component {
 public:
  engine::Rect AndroidNormalizedSafeArea{0.044594593f, 0.04375f, 0.9108108f, 0.95694447f};

  // The safe area in pixels for a screen of that size reporting `reported`.
  engine::Rect SafeAreaFor(engine::Rect reported, float screenWidth, float screenHeight) const;
  // The element's anchors for that safe area (fractions of the screen, within 0..1).
  static void AnchorsFor(engine::Rect safe, float screenWidth, float screenHeight, engine::Vec2& min, engine::Vec2& max);

  static void Register();

 protected:
  void Update() override;
};
