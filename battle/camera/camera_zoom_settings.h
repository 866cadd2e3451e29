// One shot of a boss intro's camera: where the camera goes, how far it zooms and how
// long the shot is held in slow motion (the move to the shot always takes 0.5 s).
#pragma once

#include "engine/scene/transform.h"

struct CameraZoomSettings {
  engine::Handle<engine::Transform> target;
  float zoom = 0;   // the camera's orthographic size at the shot
  float time = 0.5f;
};
