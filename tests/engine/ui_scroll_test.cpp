// Scroll views: dragging, normalized positions, inertia and snapping to a child.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

using namespace engine;
using namespace ui_test;
using testing_support::TestGame;
using testing_support::UiDriver;

namespace {

// A 400 px wide viewport over a row of five 400 px items (a carousel).
struct Carousel {
  ScrollRect* scroll;
  RectTransform* content;
  // Builds a view with a mask and a row of items inside it. The row fits the content to its
  // children, so five items of 400 make it 2000 wide. Rebuild comes last so that a test can read
  // sizes and positions without running a frame first.
  explicit Carousel(bool snap) {
    GameObject* canvas = MakeCanvas("Garage");
    auto* view = MakeElement(canvas, "View", Centered({400, 200}));
    view->gameObject().AddComponent<UiImage>();
    view->gameObject().AddComponent<RectMask>();
    scroll = view->gameObject().AddComponent<ScrollRect>();
    // Anchors and pivot all sit at the middle of the left edge, so an anchored x of 0 lines the
    // content up with the viewport's left edge, and scrolling to later items makes x negative. The
    // width of 10 is only a start; the fitted row replaces it.
    content = MakeElement(&view->gameObject(), "Content", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 200}, {0, 0}});
    auto* row = content->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->fitContent = true;
    for (int i = 0; i < 5; ++i) MakeElement(&content->gameObject(), "Item", Centered({400, 200}));
    scroll->content = content;
    scroll->vertical = false;
    scroll->snapToChildren = snap;
    UiLayout::Rebuild();
  }
};

TEST(ScrollView, NormalizedPositionReadsAndSetsTheContentOffset) {
  TestGame game;
  Carousel c(false);
  EXPECT_FLOAT_EQ(c.content->size().x, 2000.0f);
  EXPECT_FLOAT_EQ(c.scroll->horizontalNormalizedPosition(), 0.0f);
  // The content can travel its own width less the viewport's, 2000 - 400 = 1600, so 0.5 stands for
  // an offset of -800 and 1 for -1600.
  c.scroll->SetHorizontalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(c.content->anchoredPosition().x, -800.0f);
  EXPECT_FLOAT_EQ(c.scroll->horizontalNormalizedPosition(), 0.5f);
  c.scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(c.content->anchoredPosition().x, -1600.0f);
}

TEST(ScrollView, ReleasedBetweenTwoItemsGlidesToTheNearestWhenSnapping) {
  TestGame game;
  UiDriver ui(game);
  Carousel c(true);
  game.RunFrames(1);
  bool began = false, ended = false;
  c.scroll->onBeginDrag.Add([&] { began = true; });
  c.scroll->onEndDrag.Add([&] { ended = true; });
  // 0.65 of an item toward the second one, then let go.
  ASSERT_TRUE(ui.Drag("Garage/View", {-260, 0}));
  EXPECT_TRUE(began);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(c.scroll->isSnapping());
  game.RunSeconds(1.0);
  EXPECT_FALSE(c.scroll->isSnapping());
  // Let go near -260, the content is 140 away from the second item's offset of -400 and 260 away
  // from the first item's 0, so it settles on the second. That is 400 of the 1600 px of travel, or
  // 0.25.
  EXPECT_FLOAT_EQ(c.content->anchoredPosition().x, -400.0f);
  EXPECT_FLOAT_EQ(c.scroll->horizontalNormalizedPosition(), 0.25f);
}

TEST(ScrollView, WithoutSnappingInertiaCarriesOnAndDies) {
  TestGame game;
  UiDriver ui(game);
  Carousel c(false);
  game.RunFrames(1);
  ASSERT_TRUE(ui.Drag("Garage/View", {-240, 0}, 4));
  float released = c.content->anchoredPosition().x;
  EXPECT_LT(c.scroll->velocity().x, 0);
  game.RunSeconds(6);
  EXPECT_LT(c.content->anchoredPosition().x, released - 10);  // it kept moving
  // The comparison is with exactly zero, so the speed has to be brought to a full stop and not
  // merely shrink for ever.
  EXPECT_EQ(c.scroll->velocity().x, 0.0f);                  // and came to rest
  EXPECT_FALSE(c.scroll->isDragging());
}

TEST(ScrollView, ElasticEdgeSpringsBackAndClampedNeverLeaves) {
  TestGame game;
  UiDriver ui(game);
  Carousel c(false);
  game.RunFrames(1);
  ASSERT_TRUE(ui.Drag("Garage/View", {150, 0}));  // pulled past the first item
  EXPECT_GT(c.content->anchoredPosition().x, 0);
  EXPECT_LT(c.content->anchoredPosition().x, 150);  // the pull stretches less than the finger
  game.RunSeconds(1);
  EXPECT_NEAR(c.content->anchoredPosition().x, 0, 0.5f);

  c.scroll->movementType = ScrollRect::MovementType::Clamped;
  // The last argument leaves the finger down until Release below, so the offset is read during the
  // pull, when an elastic view would be stretched.
  ASSERT_TRUE(ui.Drag("Garage/View", {150, 0}, 6, false));
  EXPECT_NEAR(c.content->anchoredPosition().x, 0.0f, 1e-3);
  ui.Release(8);
}

TEST(ScrollView, ScrollToBringsAnElementIntoView) {
  TestGame game;
  Carousel c(false);
  auto* fourth = c.content->transform().GetChild(3)->gameObject().GetComponent<RectTransform>();
  c.scroll->ScrollTo(*fourth);
  // The fourth item starts after three items of 400, so its left edge meets the viewport's at
  // -1200.
  EXPECT_FLOAT_EQ(c.content->anchoredPosition().x, -1200.0f);
  auto* first = c.content->transform().GetChild(0)->gameObject().GetComponent<RectTransform>();
  c.scroll->ScrollTo(*first);
  EXPECT_FLOAT_EQ(c.content->anchoredPosition().x, 0.0f);
}

TEST(ScrollView, DragOverAButtonInTheListScrollsWithoutClicking) {
  TestGame game;
  UiDriver ui(game);
  Carousel c(false);
  int clicks = 0;
  auto* item = &c.content->transform().GetChild(0)->gameObject();
  item->AddComponent<UiImage>();
  // The button sits on the first item, inside the dragged view, so the same press could end as a
  // click or as a scroll.
  item->AddComponent<Button>()->AddListener([&] { ++clicks; });
  game.RunFrames(1);
  ASSERT_TRUE(ui.Drag("Garage/View", {-100, 0}));
  EXPECT_EQ(clicks, 0);
  EXPECT_LT(c.content->anchoredPosition().x, -50);
  // Inertia left from the drag would carry the content on, so it is stopped before being put back
  // at the start. The first item then fills the view, and its button lies under the view's centre.
  c.scroll->StopMovement();
  c.scroll->SetHorizontalNormalizedPosition(0);
  ui.PressAt(ui.ScreenCenter("Garage/View"));
  // This one click shows that the button does work, so the zero above was due to the drag.
  EXPECT_EQ(clicks, 1);
}

}  // namespace
