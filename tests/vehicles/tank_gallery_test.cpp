// The ten tank bodies side by side on flat ground, drawn by the procedural art: every
// tank covers its place with its own picture, and no two tanks look alike. With
// TREADFIRE_SHOT_DIR set, the frame is also written there as tank_gallery_<skin>.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "tests/support/harness.h"
#include "tests/vehicles/vehicle_test_support.h"

namespace {

using engine::Color;

// Draws ten tanks off screen in two rows of five, once for each skin, and judges them by their
// pixels. Each tank's pixel box comes from its body position at 60 pixels a unit, so image size,
// camera size and that scale must change together. Inside the box, pixels unlike the sky count as
// painted; Signature then reduces the box to 16 average colours and Distance compares the tanks
// pair by pair. The x1 and y1 edges are exclusive.
struct Region {
  int x0, y0, x1, y1;
};

// A 4x4 grid of average colours over the region: the tank's look in brief.
std::vector<Color> Signature(const engine::Image& img, Region r) {
  std::vector<Color> out;
  for (int gy = 0; gy < 4; ++gy)
    for (int gx = 0; gx < 4; ++gx) {
      Color sum{0, 0, 0, 0};
      int n = 0;
      // Cell edges are computed from the whole span, so neighbours meet without gap or overlap: a
      // box of 200 x 120 gives cells of 50 x 30 pixels.
      for (int y = r.y0 + (r.y1 - r.y0) * gy / 4; y < r.y0 + (r.y1 - r.y0) * (gy + 1) / 4; ++y)
        for (int x = r.x0 + (r.x1 - r.x0) * gx / 4; x < r.x0 + (r.x1 - r.x0) * (gx + 1) / 4; ++x) {
          sum = sum + img.ColorAt(x, y);
          ++n;
        }
      // A region under four pixels wide or high has empty cells; they stay at zero instead of
      // dividing by 0.
      out.push_back(n ? sum * (1.0f / n) : sum);
    }
  return out;
}

// Mean over the cells of the summed red, green and blue differences; alpha is ignored. A
// difference of 0.01 in every channel gives 0.03. Both lists need the same length and cell order,
// and must not be empty.
float Distance(const std::vector<Color>& a, const std::vector<Color>& b) {
  float d = 0;
  for (size_t i = 0; i < a.size(); ++i)
    d += std::fabs(a[i].r - b[i].r) + std::fabs(a[i].g - b[i].g) + std::fabs(a[i].b - b[i].b);
  return d / static_cast<float>(a.size());
}

class TankGallery : public ::testing::TestWithParam<int> {};

TEST_P(TankGallery, EveryTankIsDrawnAndLooksUnlikeTheOthers) {
  const int skin = GetParam();
  testing_support::TestGame game;
  const int W = 1280, H = 720;
  auto backend = std::make_unique<engine::OffscreenBackend>(W, H);
  // Kept before the move, because the render module takes over the backend and the test still has
  // to capture from it.
  engine::OffscreenBackend* offscreen = backend.get();
  engine::RenderModule::Current()->SetBackend(std::move(backend));
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->transform().SetPosition({0, 0, -10});
  camera->orthographicSize = 6;  // 60 pixels a unit
  const Color sky{0.55f, 0.75f, 0.95f, 1};
  camera->backgroundColor = sky;

  const Variables& vars = Variables::instance();
  ASSERT_EQ(vars.tanks.size(), 10u);
  // One strip for each row; both rows spawn 1.1 units above their strip and drop onto it.
  vehicle_test::Ground(-12, 12, [](float) { return 1.2f; });
  vehicle_test::Ground(-12, 12, [](float) { return -4.6f; });
  std::vector<TankContainer*> bodies;
  for (size_t i = 0; i < vars.tanks.size(); ++i) {
    // Columns stand at -8.4, -4.2, 0, 4.2 and 8.4. The spacing is 252 pixels, so the boxes of 200
    // do not overlap.
    float x = -8.4f + 4.2f * static_cast<float>(i % 5);
    float y = i < 5 ? 2.3f : -3.5f;
    TankContainer* body = vehicle_test::SpawnTank(vars.tanks[i], {x, y}, skin);
    ASSERT_NE(body, nullptr) << vars.tanks[i].prefab;
    bodies.push_back(body);
  }
  game.RunSeconds(1.0);

  const engine::Image& img = offscreen->Capture();
  if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR"))
    offscreen->SavePng(std::string(dir) + "/tank_gallery_" + std::to_string(skin) + ".png");

  std::vector<std::vector<Color>> looks;
  for (size_t i = 0; i < bodies.size(); ++i) {
    engine::Vec2 p = bodies[i]->transform().position();
    // Image rows grow downward, so y is subtracted: a body at (4.2, 2.3) lands at pixel (892,
    // 222).
    int cx = static_cast<int>(W / 2 + p.x * 60), cy = static_cast<int>(H / 2 - p.y * 60);
    Region r{cx - 100, cy - 70, cx + 100, cy + 50};
    int painted = 0;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) {
        Color c = img.ColorAt(x, y);
        if (std::fabs(c.r - sky.r) + std::fabs(c.g - sky.g) + std::fabs(c.b - sky.b) > 0.1f) ++painted;
      }
    // At least a quarter of the box's 24000 pixels, 6000, must differ from the sky.
    EXPECT_GT(painted, 200 * 120 / 4) << vars.tanks[i].name << " covers too little of its place";
    looks.push_back(Signature(img, r));
  }
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = i + 1; j < looks.size(); ++j)
      EXPECT_GT(Distance(looks[i], looks[j]), 0.04f) << vars.tanks[i].name << " looks like " << vars.tanks[j].name;
}

INSTANTIATE_TEST_SUITE_P(Skins, TankGallery, ::testing::Values(0, 1, 2));

}  // namespace
