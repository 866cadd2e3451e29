// Image fills: the share of the element a fill covers, measured on drawn pixels.
#include <gtest/gtest.h>

#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/ui/graphic.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace ui_test;

namespace {

// Draws one white 200 x 100 image on black and counts the lit pixels.
int LitPixels(UiImage::FillMethod method, float amount, int origin = 0) {
  testing_support::TestGame game;
  // The backend must be in place before the frame is drawn. Its 400 x 300 surface holds the whole
  // image, so no lit pixel is lost past an edge.
  RenderModule::Current()->SetBackend(std::make_unique<OffscreenBackend>(400, 300));
  GameObject* canvas = MakeCanvas();
  auto* rt = MakeElement(canvas, "Fill", Centered({200, 100}));
  auto* img = rt->gameObject().AddComponent<UiImage>();
  img->type = UiImage::Type::Filled;
  img->fillMethod = method;
  img->fillOrigin = origin;
  img->SetFillAmount(amount);
  game.RunFrames(1);
  // The namespace is needed: a bare LitPixels would find this function, which hides the helper of
  // the same name.
  return ui_test::LitPixels();
}

// The expected share is kept apart from the amount because the two differ once an amount is
// clamped, as 1.3 is to a share of 1.
struct FillCase {
  UiImage::FillMethod method;
  float amount;
  int origin;
  float share;
};
void PrintTo(const FillCase& c, std::ostream* os) {
  *os << "method " << static_cast<int>(c.method) << ", amount " << c.amount << ", origin " << c.origin;
}

class FillShare : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillShare, CoversItsShareOfTheElement) {
  auto c = GetParam();
  int lit = LitPixels(c.method, c.amount, c.origin);
  // The tolerance is one percent of the element, 200 pixels, so a quarter fill may light 4800 to
  // 5200.
  EXPECT_NEAR(lit, 200 * 100 * c.share, 200 * 100 * 0.01) << "amount " << c.amount;
}

// The radial amounts are all whole quarters. From the middle of an edge, each quarter turn sweeps
// one 100 x 50 quadrant, so the share is exact even though the element is not square; an amount in
// between would not cover its own share.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillShare,
    ::testing::Values(FillCase{UiImage::FillMethod::Radial360, 0.25f, 0, 0.25f},
                      FillCase{UiImage::FillMethod::Radial360, 0.25f, 2, 0.25f},
                      // By angle: a half and three quarters are those shares of any rectangle.
                      FillCase{UiImage::FillMethod::Radial360, 0.5f, 1, 0.5f},
                      FillCase{UiImage::FillMethod::Radial360, 0.75f, 3, 0.75f},
                      FillCase{UiImage::FillMethod::Radial360, 0.0f, 0, 0.0f},
                      FillCase{UiImage::FillMethod::Horizontal, 0.3f, 0, 0.3f},
                      FillCase{UiImage::FillMethod::Vertical, 0.75f, 1, 0.75f},
                      FillCase{UiImage::FillMethod::Horizontal, 1.3f, 0, 1.0f}));  // clamped

TEST(ImageFill, RadialQuarterFromTheBottomTurnsClockwiseToTheLeft) {
  testing_support::TestGame game;
  GameObject* canvas = MakeCanvas();
  auto* rt = MakeElement(canvas, "Dial", Centered({100, 100}));
  auto* img = rt->gameObject().AddComponent<UiImage>();
  img->type = UiImage::Type::Filled;
  img->fillMethod = UiImage::FillMethod::Radial360;
  img->SetFillAmount(0.25f);
  std::vector<Vec2> pts, uv;
  // Asks for the outline directly, so no frame or drawing backend is needed.
  img->FillGeometry(pts, uv);
  // The centre, the bottom edge's middle, the bottom-left corner, the left edge's middle.
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_NEAR(pts[1].x, 0, 1e-4);
  // Points are measured from the element's centre with y upwards, so the bottom edge of a 100 px
  // square lies at -50.
  EXPECT_NEAR(pts[1].y, -50, 1e-4);
  EXPECT_NEAR(pts[2].x, -50, 1e-4);
  EXPECT_NEAR(pts[2].y, -50, 1e-4);
  EXPECT_NEAR(pts[3].x, -50, 1e-4);
  EXPECT_NEAR(pts[3].y, 0, 1e-4);
}

TEST(ImageFill, BadFillValuesAreHeldInRange) {
  testing_support::TestGame game;
  GameObject* canvas = MakeCanvas();
  auto* img = MakeElement(canvas, "Bar")->gameObject().AddComponent<UiImage>();
  img->SetFillAmount(-2);
  EXPECT_EQ(img->fillAmount(), 0.0f);
  // NaN compares false with everything, so a clamp made of plain comparisons can let it through;
  // here it must end as 0.
  img->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(img->fillAmount(), 0.0f);
  img->SetFillAmount(5);
  EXPECT_EQ(img->fillAmount(), 1.0f);
}

}  // namespace
