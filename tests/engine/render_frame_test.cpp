// Frames drawn by the offscreen backend: what shows where, in what order.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/backend.h"
#include "engine/render/particles.h"
#include "engine/render/render_module.h"
#include "engine/render/renderer.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestGame;

namespace {

// A 2 x 1 texture, red on the left and blue on the right, one texel per world unit.
std::shared_ptr<const Sprite> TwoTone() {
  auto img = std::make_shared<Image>(2, 1);
  img->Set(0, 0, PackRGBA(255, 0, 0, 255));
  img->Set(1, 0, PackRGBA(0, 0, 255, 255));
  Sprite s{"test_two_tone", img, {0.5f, 0.5f}, 1};
  // Sprites are handed out by name, so the local value is registered first and the shared handle
  // is then fetched back.
  Sprites::Register(s);
  return Sprites::Get("test_two_tone");
}

// Gives each test a fresh game that draws into a 320 x 180 image. The view is 10 units high, so
// 180 / 10 = 18 pixels make a unit and the world origin falls on pixel (160, 90). Tests place
// objects, then read colours through Pixel, and the pixel positions they use follow from that
// scale.
class RenderFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<OffscreenBackend>(320, 180);
    // The raw pointer is taken before the move, as the module owns the backend afterwards. It
    // stays usable while that backend is the installed one.
    offscreen = b.get();
    RenderModule::Current()->SetBackend(std::move(b));
    camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
    camera->transform().SetPosition({0, 0, -10});
    camera->orthographicSize = 5;  // 18 pixels a world unit
    camera->backgroundColor = Color::Black();
  }

  // The scale sets the side in world units, so the default of 2 covers 36 x 36 pixels.
  SpriteRenderer* Square(Color c, Vec3 at, int order, float size = 2) {
    auto* r = GameObject::Create("sq")->AddComponent<SpriteRenderer>();
    r->SetSprite("white");
    r->color = c;
    r->sortingOrder = order;
    r->transform().SetPosition(at);
    r->transform().SetLocalScale({size, size, 1});
    return r;
  }

  // Runs a frame on each call, so changes made just before it are visible. Two calls in a row
  // therefore read two different frames.
  Color Pixel(int x, int y) {
    game.RunFrames(1);
    return offscreen->Capture().ColorAt(x, y);
  }

  // Constructed before SetUp runs, which needs a current RenderModule and a scene to create the
  // camera in. The two pointers below own nothing.
  TestGame game;
  OffscreenBackend* offscreen = nullptr;
  Camera* camera = nullptr;
};

TEST_F(RenderFrameTest, SpriteAtTheCameraCentreColoursTheCentrePixel) {
  EXPECT_EQ(Pixel(160, 90), Color::Black());
  // Half a unit is 9 pixels, so the square ends 4.5 pixels from the centre.
  Square(Color::Green(), {0, 0, 0}, 0, 0.5f);
  EXPECT_EQ(Pixel(160, 90), Color::Green());
  EXPECT_EQ(Pixel(160 + 10, 90), Color::Black()) << "a quarter unit square is 4.5 pixels from the centre";
  // Moving the camera 3 units to the right shifts the picture 3 * 18 = 54 pixels to the left.
  camera->transform().SetPosition({3, 0, -10});
  EXPECT_EQ(Pixel(160, 90), Color::Black()) << "the camera moved away from it";
  EXPECT_EQ(Pixel(160 - 54, 90), Color::Green());
}

TEST_F(RenderFrameTest, SortingDecidesWhichOfTwoOverlappingSpritesShows) {
  struct Case {
    const char* layerA;
    int orderA;
    float zA;
    const char* layerB;
    int orderB;
    float zB;
    bool aShows;
  } cases[] = {
      {"Default", 1, 0, "Default", 0, 0, true},
      {"Default", -1, 0, "Default", 0, 0, false},
      {"Foreground", -5, 0, "Default", 9, 0, true},   // the layer beats the order
      {"Default", 0, 1, "Default", 0, 0, false},      // same order: the nearer one (lower z)
      {"Default", 0, -1, "Default", 0, 0, true},
  };
  for (const Case& c : cases) {
    // The red square spans x 142 to 178 and the blue one 151 to 187, so pixel 165 lies in both and
    // shows whichever is drawn last.
    SpriteRenderer* a = Square(Color::Red(), {0, 0, c.zA}, c.orderA);
    SpriteRenderer* b = Square(Color::Blue(), {0.5f, 0, c.zB}, c.orderB);
    a->SetSortingLayerName(c.layerA);
    b->SetSortingLayerName(c.layerB);
    EXPECT_EQ(Pixel(165, 90), c.aShows ? Color::Red() : Color::Blue())
        << c.layerA << " " << c.orderA << " z " << c.zA << " vs " << c.layerB << " " << c.orderB << " z " << c.zB;
    Destroy(&a->gameObject());
    Destroy(&b->gameObject());
    // Without this frame the old squares would still be drawn in the next case and could cover the
    // pair under test.
    game.RunFrames(1);  // destroys happen at the end of a frame
  }
}

TEST_F(RenderFrameTest, SortingGroupDrawsItsChildrenAsOneUnit) {
  GameObject* tank = GameObject::Create("tank");
  tank->AddComponent<SortingGroup>()->sortingOrder = 100;
  // By itself, order -50 would put this sprite behind the blue one at 10. Under the group it ranks
  // only against other members.
  SpriteRenderer* inside = Square(Color::Red(), {0, 0, 0}, -50);
  inside->transform().SetParent(&tank->transform());
  Square(Color::Blue(), {0.5f, 0, 0}, 10);
  EXPECT_EQ(Pixel(165, 90), Color::Red()) << "the group's order 100 beats the other sprite's 10";
  // Only the group's order changes, and 0 against 10 is enough to send the child behind.
  tank->GetComponent<SortingGroup>()->sortingOrder = 0;
  EXPECT_EQ(Pixel(165, 90), Color::Blue());
}

TEST_F(RenderFrameTest, MirroredSpriteFlips) {
  auto* r = GameObject::Create("two")->AddComponent<SpriteRenderer>();
  r->SetSprite(TwoTone());
  // 2 x 1 world units: 36 x 18 pixels around the centre.
  EXPECT_EQ(Pixel(150, 90), Color::Red());
  EXPECT_EQ(Pixel(170, 90), Color::Blue());
  r->flipX = true;
  EXPECT_EQ(Pixel(150, 90), Color::Blue());
  EXPECT_EQ(Pixel(170, 90), Color::Red());
  // Cleared first, because a flip and a negative scale together would cancel out and show the
  // original picture.
  r->flipX = false;
  r->transform().SetLocalScale({-1, 1, 1});
  EXPECT_EQ(Pixel(150, 90), Color::Blue()) << "a negative scale mirrors too";
}

TEST_F(RenderFrameTest, TintAlphaAndFlashChangeTheColour) {
  SpriteRenderer* r = Square(Color(1, 0, 0, 0.5f), {0, 0, 0}, 0);
  Color half = Pixel(160, 90);
  // Half-transparent red over the black background: 1 * 0.5 + 0 * 0.5 = 0.5.
  EXPECT_NEAR(half.r, 0.5f, 0.01f);
  EXPECT_NEAR(half.g, 0.0f, 0.01f);
  r->color = Color::Red();
  // A full flash replaces the red tint with white altogether.
  r->material().SetFloat(Material::kFlashAmount, 1);
  EXPECT_EQ(Pixel(160, 90), Color::White());
}

TEST_F(RenderFrameTest, MeshDrawsItsTrianglesAndDropsBadIndices) {
  GameObject* g = GameObject::Create("ground");
  Mesh& mesh = g->AddComponent<MeshFilter>()->mesh();
  g->AddComponent<MeshRenderer>();
  mesh.SetVertices({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}});
  mesh.SetColors({Color::Green(), Color::Green(), Color::Green(), Color::Green()});
  // The capture has to exist before SetTriangles, which is the call that logs the warning.
  LogCapture log;
  // Three triangles are given for four vertices. Only the last one, with index 99, is dropped; the
  // first two make up the square.
  mesh.SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 99});
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "triangle index 99"));
  EXPECT_EQ(Pixel(160, 90), Color::Green());
  // This point is up and to the left of the diagonal, inside the second triangle, while the centre
  // lies on the diagonal itself.
  EXPECT_EQ(Pixel(160 - 30, 90 - 30), Color::Green()) << "both triangles of the quad";
  // The square ends 36 pixels from the centre, so 40 is outside.
  EXPECT_EQ(Pixel(160 - 40, 90), Color::Black());
}

TEST_F(RenderFrameTest, TiledMeshTextureRepeatsAlongU) {
  GameObject* g = GameObject::Create("band");
  Mesh& mesh = g->AddComponent<MeshFilter>()->mesh();
  auto* r = g->AddComponent<MeshRenderer>();
  r->material().mainTexture = TwoTone()->texture;
  r->material().repeat = true;
  // Four world units wide with u from 0 to 4: red, blue, red, blue ... one unit each half.
  mesh.SetVertices({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}});
  mesh.SetUVs({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
  mesh.SetTriangles({0, 1, 2, 0, 2, 3});
  // The band is one unit high and starts at the centre line, so 9 pixels up is its middle.
  int y = 90 - 9;
  EXPECT_EQ(Pixel(160 + 4, y), Color::Red());
  // 13 pixels are about 0.72 units. With u equal to the distance in units, that is past 0.5 and in
  // the blue half of the first repeat.
  EXPECT_EQ(Pixel(160 + 13, y), Color::Blue());
  EXPECT_EQ(Pixel(160 + 22, y), Color::Red()) << "u 1.25 wraps to 0.25";
}

TEST_F(RenderFrameTest, SecondCameraDrawsOverItsOwnRectangle) {
  auto* second = GameObject::Create("Inset")->AddComponent<Camera>();
  second->depth = 1;
  // The right half of the screen, x from 160 to 320, with its middle at x 240. Depth 1 draws this
  // camera after the main one.
  second->rect = {0.5f, 0, 0.5f, 1};
  second->backgroundColor = Color::Blue();
  Square(Color::Green(), {0, 0, 0}, 0, 0.5f);
  EXPECT_EQ(Pixel(40, 90), Color::Black());
  EXPECT_EQ(Pixel(300, 20), Color::Blue());
  EXPECT_EQ(Pixel(240, 90), Color::Green()) << "the inset camera is centred on the square too";
  EXPECT_EQ(Camera::main(), camera);
}

TEST_F(RenderFrameTest, OverlaysDrawAfterEveryCameraInOrder) {
  auto* render = RenderModule::Current();
  // Added first but with the higher order, so the small blue square must still end up on top of
  // the red one.
  render->AddOverlay(2, [](DrawList& l) { l.AddRect({0, 0, 10, 10}, PackRGBA(0, 0, 255, 255)); });
  int red = render->AddOverlay(1, [](DrawList& l) { l.AddRect({0, 0, 20, 20}, PackRGBA(255, 0, 0, 255)); });
  EXPECT_EQ(Pixel(5, 5), Color::Blue());
  EXPECT_EQ(Pixel(15, 15), Color::Red());
  // The number returned by AddOverlay is the handle for removal. Pixel (15, 15) is outside the
  // blue square, so the background shows again.
  render->RemoveSource(red);
  EXPECT_EQ(Pixel(15, 15), Color::Black());
}

TEST_F(RenderFrameTest, ScreenshotIsAPngFile) {
  Square(Color::Green(), {0, 0, 0}, 0);
  game.RunFrames(1);
  TempDir dir;
  std::string path = dir.path() + "/shot.png";
  ASSERT_TRUE(offscreen->SavePng(path));
  std::ifstream in(path, std::ios::binary);
  // Zeroed, so a file that is too short fails the comparison below instead of leaving stray bytes
  // in it.
  char sig[8] = {};
  in.read(sig, 8);
  // A PNG file starts with a non-text byte followed by the letters PNG, hence the skip of one.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  LogCapture log;
  // The folder does not exist: saving returns false and logs an error, and does not create the
  // folder.
  EXPECT_FALSE(offscreen->SavePng(dir.path() + "/missing/shot.png"));
  testing_support::ExpectLoggedError("cannot write");
}

TEST(RenderHeadlessTest, NullBackendStillGivesBounds) {
  TestGame game;
  auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
  r->SetSprite("circle");  // 64 pixels at 64 a unit
  r->transform().SetPosition({3, 1, 0});
  r->transform().SetLocalScale({2, 3, 1});
  game.RunFrames(1);
  Bounds b = r->bounds();
  EXPECT_FLOAT_EQ(b.center.x, 3);
  // The sprite is 64 / 64 = 1 unit wide, so the size equals the scale, here 2 and below 3.
  EXPECT_FLOAT_EQ(b.size.x, 2);
  EXPECT_FLOAT_EQ(b.size.y, 3);
  EXPECT_NE(RenderModule::Current()->backendAs<NullBackend>(), nullptr);
}

}  // namespace
