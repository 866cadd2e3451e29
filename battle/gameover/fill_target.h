// FillTarget: makes the fill of a UI image follow a target value smoothly (a critically
// damped smoothing over scaled time) and keeps the images that ride on the end of the
// fill there. The game-over screen's experience bar is one.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

class FillTarget : public engine::Component {
 public:
  float smoothTime = 0.25f;
  float fillTarget = 0;
  std::vector<engine::Handle<engine::UiImage>> moveImages;
  engine::Handle<engine::UiImage> image;
  float velocity = 0;

  // Jumps to the fill at once; the smoothing's velocity is kept.
  void Reset(float fill);
  // Puts every riding image at x = fill × the image's width, keeping its y.
  void MoveImages();

  static void Register();

 protected:
  void OnEnable() override;
  void Update() override;
};

// Places an image at x = fill × the bar's width, keeping its y (the indicators at the
// end of the game-over bars).
void PlaceOnBar(engine::UiImage* indicator, engine::UiImage* bar, float fill);
