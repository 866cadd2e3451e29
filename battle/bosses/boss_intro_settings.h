// BossIntroSettings: the component on a boss's object template that lists the camera
// shots of that boss's intro, visited in order by the boss intro: each shot is a target
// transform of the boss, the camera's zoom there and how long the shot is held.
#pragma once

#include <vector>

#include "battle/camera/camera_zoom_settings.h"
#include "engine/scene/component.h"

class BossIntroSettings : public engine::Component {
 public:
  std::vector<CameraZoomSettings> settings;

  static void Register();
};
