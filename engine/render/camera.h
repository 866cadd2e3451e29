// Orthographic cameras and the screen they draw on.
//
// Coordinate spaces:
//   world     units of the scene, y up
//   viewport  0..1 across the camera's rectangle, origin bottom-left (as the game's
//             "viewport" positions expect)
//   screen    pixels of the window or frame, origin top-left, y down (as pointer events
//             and the draw list use)
// A camera looks along +z from its transform's position; its rotation is not used.
// Several cameras draw in rising depth; a UI camera maps one world unit to one screen
// pixel with the world origin at the bottom-left of its rectangle.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Set by the render module from its backend (the window size); back to the default
  // size when the module goes, so no engine's screen outlives it.
  static void SetSize(int width, int height);
  static void Reset();
  static constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;
};

// What a camera sees this frame, ready for drawing.
struct CameraView {
  Affine2 worldToPixel;
  PixelRect pixelRect;
  Bounds worldRect;       // the visible part of the world
  float pixelsPerUnit = 1;
};

class Camera : public Component {
 public:
  enum class ClearFlags { SolidColor, Nothing };

  float orthographicSize = 5;   // half the visible height in world units
  float depth = 0;              // lower draws first
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  ClearFlags clearFlags = ClearFlags::SolidColor;
  uint32_t cullingMask = 0xFFFFFFFFu;  // object layers it draws
  Rect rect{0, 0, 1, 1};        // on the screen, as viewport fractions
  bool ui = false;              // a UI camera (see above)

  // The enabled camera named "Main Camera", else the enabled non-UI camera of lowest
  // depth; nullptr when there is none.
  static Camera* main();
  // Enabled cameras in drawing order (depth, then the order they were enabled).
  static std::vector<Camera*> allCameras();

  float aspect() const;
  PixelRect pixelRect() const;
  float effectiveOrthographicSize() const;
  Vec2 viewCenter() const;  // world point at the middle of the view

  Vec3 WorldToViewportPoint(Vec3 world) const;  // z: world z minus the camera's z
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;  // z: added to the camera's z
  Vec2 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec2 screen, float z = 0) const;
  Vec2 ViewportToScreenPoint(Vec2 viewport) const;
  Vec2 ScreenToViewportPoint(Vec2 screen) const;
  CameraView View() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t enableSerial_ = 0;
};

}  // namespace engine
