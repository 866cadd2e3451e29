// Cameras: world to viewport and back, screen points, several cameras and the UI camera.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Places cameras in a running game and compares points converted between world, viewport and
// screen with values worked out by hand. Viewport points run from 0 to 1 across the view; screen
// points are pixels counted from the top left. The pixel size comes from the current backend, so a
// test that needs its own size replaces the backend before converting.
TEST(RenderCameraTest, WorldToViewportRoundTripsUnderTwoSizes) {
  TestGame game;
  auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
  cam->transform().SetPosition({4, -2, -10});
  for (float size : {2.5f, 40.0f}) {
    cam->orthographicSize = size;
    Vec3 centre = cam->WorldToViewportPoint({4, -2, 0});
    EXPECT_FLOAT_EQ(centre.x, 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);
    Vec3 top = cam->WorldToViewportPoint({4, -2 + size, 0});
    EXPECT_FLOAT_EQ(top.y, 1.0f) << "the orthographic size is half the height";
    // Half the width is the size times the 16:9 aspect: at size 2.5 the right edge is 4.44 units
    // from the centre.
    Vec3 right = cam->WorldToViewportPoint({4 + size * 16.0f / 9.0f, -2, 0});
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);
    for (Vec3 p : {Vec3{4.5f, -1.25f, 0}, Vec3{-30, 12, 0}, Vec3{7, -2, 0}}) {
      Vec3 back = cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p));
      // The allowed error grows with the view, from 0.0025 units at size 2.5 to 0.04 at size 40,
      // as float error does.
      EXPECT_NEAR(back.x, p.x, 1e-3f * size);
      EXPECT_NEAR(back.y, p.y, 1e-3f * size);
      Vec3 viaScreen = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
      EXPECT_NEAR(viaScreen.x, p.x, 1e-3f * size);
      EXPECT_NEAR(viaScreen.y, p.y, 1e-3f * size);
    }
  }
  // Screen pixels count from the top-left corner.
  Vec2 s = cam->WorldToScreenPoint({4, -2 + cam->orthographicSize, 0});
  // The point is at the middle of the top edge, so x is half of a width of 1280 pixels.
  EXPECT_FLOAT_EQ(s.x, 640);
  EXPECT_FLOAT_EQ(s.y, 0);
}

TEST(RenderCameraTest, CamerasComeInDepthOrderAndMainIsTheNamedOne) {
  TestGame game;
  auto* back = GameObject::Create("Background")->AddComponent<Camera>();
  back->depth = -1;
  auto* ui = GameObject::Create("UI")->AddComponent<Camera>();
  ui->ui = true;
  ui->depth = 5;
  auto* main = GameObject::Create("Main Camera")->AddComponent<Camera>();
  // The main camera is created last yet comes second, so depth decides and not the order of
  // creation.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{back, main, ui}));
  EXPECT_EQ(Camera::main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), back) << "without the named one: the first non-UI camera";
}

TEST(RenderCameraTest, UiCameraMapsWorldUnitsToPixelsFromTheBottomLeft) {
  TestGame game;
  RenderModule::Current()->SetBackend(std::make_unique<NullBackend>(800, 600));
  auto* ui = GameObject::Create("UI")->AddComponent<Camera>();
  ui->ui = true;
  Vec2 s = ui->WorldToScreenPoint({100, 50, 0});
  EXPECT_FLOAT_EQ(s.x, 100);
  // World y counts up from the bottom and screen y down from the top: 600 - 50 = 550.
  EXPECT_FLOAT_EQ(s.y, 550);
  EXPECT_FLOAT_EQ(ui->WorldToViewportPoint({400, 300, 0}).x, 0.5f);
}

}  // namespace
