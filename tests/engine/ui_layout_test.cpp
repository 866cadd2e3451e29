// Rect transforms, canvas scaling and layout groups place elements where a designer
// expects, whatever the screen size.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace ui_test;

namespace {

struct ScreenCase {
  int w, h;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class AnchorLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AnchorLayout, AnchorsAndPivotPlaceChildrenOnEveryScreen) {
  testing_support::TestGame game;
  auto [w, h] = GetParam();
  SetScreen(w, h);
  GameObject* canvas = MakeCanvas();
  // Pinned to the top-right corner by its own top-right corner, 20 px in from both edges.
  auto* corner = MakeElement(canvas, "Corner", {{1, 1}, {1, 1}, {1, 1}, {120, 40}, {-20, -20}});
  // Stretched across the bottom with 10 px margins, 50 high.
  auto* bar = MakeElement(canvas, "Bar", {{0, 0}, {1, 0}, {0.5f, 0}, {-20, 50}, {0, 10}});
  // A child centred in the bar, turned by its pivot at its left edge.
  auto* knob = MakeElement(&bar->gameObject(), "Knob", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {30, 30}, {0, 0}});
  UiLayout::Rebuild();

  Rect c = corner->ScreenRect();  // screen pixels, y down
  EXPECT_FLOAT_EQ(c.xMax(), w - 20.0f);
  EXPECT_FLOAT_EQ(c.y, 20.0f);
  EXPECT_FLOAT_EQ(c.width, 120.0f);
  EXPECT_FLOAT_EQ(c.height, 40.0f);

  Rect b = bar->ScreenRect();
  EXPECT_FLOAT_EQ(b.x, 10.0f);
  EXPECT_FLOAT_EQ(b.width, w - 20.0f);
  EXPECT_FLOAT_EQ(b.yMax(), h - 10.0f);

  Rect k = knob->ScreenRect();
  EXPECT_FLOAT_EQ(k.x, w / 2.0f);  // its pivot (left edge) sits on the bar's centre
  EXPECT_FLOAT_EQ(k.center().y, b.center().y);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorLayout, ::testing::Values(ScreenCase{1280, 720}, ScreenCase{2400, 1080}));

TEST(CanvasScale, ScaleWithScreenSizeKeepsReferenceUnits) {
  testing_support::TestGame game;
  SetScreen(2560, 1440);
  GameObject* canvasObject = MakeCanvas();
  auto* canvas = canvasObject->GetComponent<Canvas>();
  canvas->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
  canvas->referenceResolution = {1280, 720};
  auto* panel = MakeElement(canvasObject, "Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {100, 100}});
  UiLayout::Rebuild();
  EXPECT_FLOAT_EQ(canvas->EffectiveScale(), 2.0f);
  Rect r = panel->ScreenRect();
  EXPECT_FLOAT_EQ(r.x, 200.0f);
  EXPECT_FLOAT_EQ(r.width, 200.0f);
  EXPECT_FLOAT_EQ(r.yMax(), 1440.0f - 200.0f);
  // Viewport positions are fractions of the screen, from the bottom-left.
  Vec3 v = panel->ViewportPosition();
  EXPECT_FLOAT_EQ(v.x, 200.0f / 2560.0f);
  EXPECT_FLOAT_EQ(v.y, 200.0f / 1440.0f);
}

TEST(CanvasScale, OffsetsMoveOneEdgeOnly) {
  testing_support::TestGame game;
  GameObject* canvas = MakeCanvas();
  auto* content = MakeElement(canvas, "Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 300}, {0, 0}});
  EXPECT_FLOAT_EQ(content->offsetMin().y, -300.0f);
  content->SetOffsetMin({content->offsetMin().x, -500});
  EXPECT_FLOAT_EQ(content->size().y, 500.0f);
  EXPECT_FLOAT_EQ(content->offsetMax().y, 0.0f);  // the top edge stayed
}

TEST(LayoutGroups, VerticalStacksWithSpacingAndFitsItsContent) {
  testing_support::TestGame game;
  GameObject* canvas = MakeCanvas();
  auto* list = MakeElement(canvas, "List", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {300, 10}, {0, 0}});
  auto* group = list->gameObject().AddComponent<VerticalLayoutGroup>();
  group->spacing = 10;
  group->padding = {5, 5, 20, 20};
  group->fitContent = true;
  group->controlChildWidth = true;
  RectTransform* rows[3];
  for (int i = 0; i < 3; ++i) rows[i] = MakeElement(&list->gameObject(), "Row", Centered({50, 40 + 10.0f * i}));
  auto* hidden = MakeElement(&list->gameObject(), "Hidden", Centered({50, 999}));
  hidden->gameObject().SetActive(false);
  UiLayout::Rebuild();

  // 20 + 40 + 10 + 50 + 10 + 60 + 20; the inactive row takes no room.
  EXPECT_FLOAT_EQ(list->size().y, 210.0f);
  Rect top = list->ScreenRect();
  float y = top.y + 20;
  for (int i = 0; i < 3; ++i) {
    Rect r = rows[i]->ScreenRect();
    EXPECT_FLOAT_EQ(r.y, y) << "row " << i;
    EXPECT_FLOAT_EQ(r.x, top.x + 5);
    EXPECT_FLOAT_EQ(r.width, 290.0f);  // width controlled: the inner width
    y += r.height + 10;
  }
}

TEST(LayoutGroups, GridFillsRowsOfCellsThenWraps) {
  testing_support::TestGame game;
  GameObject* canvas = MakeCanvas();
  auto* grid = MakeElement(canvas, "Grid", {{0, 1}, {0, 1}, {0, 1}, {330, 400}, {0, 0}});
  auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {15, 5};
  RectTransform* cells[5];
  for (auto& c : cells) c = MakeElement(&grid->gameObject(), "Cell");
  UiLayout::Rebuild();
  // 330 wide fits three 100 px cells with 15 px between them.
  const Vec2 expected[5] = {{0, 0}, {115, 0}, {230, 0}, {0, 55}, {115, 55}};
  for (int i = 0; i < 5; ++i) {
    Rect r = cells[i]->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(r.y, expected[i].y) << i;
    EXPECT_FLOAT_EQ(r.width, 100.0f);
  }
}

TEST(SafeAreaFit, AnchorsFollowTheReportedSafeArea) {
  testing_support::TestGame game;
  SetScreen(2000, 1000);
  GameObject* canvas = MakeCanvas();
  auto* panel = MakeElement(canvas, "Panel");
  panel->gameObject().AddComponent<SafeAreaFitter>();
  SafeArea::Set({100, 0, 1800, 950});
  game.RunFrames(1);
  EXPECT_FLOAT_EQ(panel->anchorMin().x, 0.05f);
  EXPECT_FLOAT_EQ(panel->anchorMax().x, 0.95f);
  EXPECT_FLOAT_EQ(panel->anchorMax().y, 0.95f);
  UiLayout::Rebuild();
  EXPECT_FLOAT_EQ(panel->ScreenRect().y, 50.0f);
}

}  // namespace
