// The layout runs only after a change, at most once a frame, and a change is laid out
// in the frame it is made in; rectangles and canvases kept by elements follow every
// change at once.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace ui_test;
using testing_support::TestGame;

namespace {

// Runs a change in its Update, as game code would.
struct Changer : Component {
  std::function<void()> change;
  void Update() override {
    if (change) change();
  }
};

class UiLayoutChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Hud");
    panel = MakeElement(canvas, "Panel", {{0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}});
    game.RunFrames(2);
  }
  uint64_t PassesDuring(int frames) {
    uint64_t before = UiLayout::PassCount();
    game.RunFrames(frames);
    return UiLayout::PassCount() - before;
  }
  Vec3 LocalPosition(RectTransform* rt) { return rt->transform().localPosition(); }

  TestGame game;
  GameObject* canvas = nullptr;
  RectTransform* panel = nullptr;
};

TEST_F(UiLayoutChangesTest, SteadyFramesDoNotLayOutAgain) {
  EXPECT_EQ(PassesDuring(30), 0u);
  // Setting a value it already has is no change either.
  panel->SetSizeDelta({100, 50});
  panel->SetAnchoredPosition({10, 20});
  EXPECT_EQ(PassesDuring(5), 0u);
}

TEST_F(UiLayoutChangesTest, AChangeInUpdateIsLaidOutInTheSameFrame) {
  Vec2 at{10, 20};
  auto* changer = canvas->AddComponent<Changer>();
  changer->change = [&] { panel->SetAnchoredPosition(at); };
  for (int frame = 0; frame < 5; ++frame) {
    at = {10.0f + 7 * frame, 20.0f + 3 * frame};
    game.RunFrames(1);
    // The pivot is the bottom-left corner, pinned to the canvas's bottom-left.
    EXPECT_FLOAT_EQ(panel->ScreenRect().x, at.x) << frame;
    EXPECT_FLOAT_EQ(panel->ScreenRect().yMax(), 720 - at.y) << frame;
  }
}

TEST_F(UiLayoutChangesTest, AtMostOneLayoutAFrameWhateverThePointersDo) {
  auto* changer = canvas->AddComponent<Changer>();
  float w = 100;
  changer->change = [&] { panel->SetSizeDelta({w += 1, 50}); };
  InputModule* input = InputModule::Current();
  for (int frame = 0; frame < 10; ++frame) {
    // Several pointer events in one frame: each is routed on the last layout.
    input->QueueMouseMove({100.0f + frame, 700});
    input->QueueTouchDown(1, {50, 700});
    input->QueueTouchMove(1, {60, 690});
    input->QueueTouchUp(1, {60, 690});
    EXPECT_EQ(PassesDuring(1), 1u) << frame;
  }
}

// Changes made through public fields, the screen or the hierarchy are found too.
TEST_F(UiLayoutChangesTest, EveryKindOfChangeIsLaidOut) {
  auto* list = MakeElement(canvas, "List", {{0, 1}, {0, 1}, {0, 1}, {200, 400}, {0, 0}});
  auto* group = list->gameObject().AddComponent<VerticalLayoutGroup>();
  RectTransform* rows[3];
  for (auto*& row : rows) row = MakeElement(&list->gameObject(), "Row", Centered({200, 40}));
  game.RunFrames(1);
  auto rowTop = [&](int i) { return rows[i]->ScreenRect().y; };
  ASSERT_FLOAT_EQ(rowTop(1), 40);

  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> laidOut;
  } cases[] = {
      {"a group's spacing", [&] { group->spacing = 10; }, [&] { return rowTop(1) == 50; }},
      {"a group's padding", [&] { group->padding.top = 5; }, [&] { return rowTop(0) == 5; }},
      {"a row turned off", [&] { rows[0]->gameObject().SetActive(false); }, [&] { return rowTop(1) == 5; }},
      {"a row turned on", [&] { rows[0]->gameObject().SetActive(true); }, [&] { return rowTop(1) == 55; }},
      {"a row moved first", [&] { rows[2]->transform().SetAsFirstSibling(); }, [&] { return rowTop(2) == 5; }},
      {"a row moved to another parent",
       [&] { rows[2]->transform().SetParent(&canvas->transform(), false); }, [&] { return rowTop(1) == 55; }},
      {"the screen's size", [&] { SetScreen(1000, 600); }, [&] { return panel->ScreenRect().yMax() == 580; }},
      {"the canvas's scale", [&] { canvas->GetComponent<Canvas>()->scaleFactor = 2; },
       [&] { return panel->ScreenRect().width == 200; }},
  };
  for (const Case& c : cases) {
    game.RunFrames(2);  // what the last pass moved settles
    ASSERT_EQ(PassesDuring(1), 0u) << c.what;
    c.change();
    EXPECT_EQ(PassesDuring(1), 1u) << c.what;
    EXPECT_TRUE(c.laidOut()) << c.what;
  }
}

TEST_F(UiLayoutChangesTest, KeptRectanglesAndCanvasesFollowChangesAtOnce) {
  auto* fill = MakeElement(&panel->gameObject(), "Fill", {});
  fill->Stretch();
  EXPECT_EQ(fill->rect().size(), (Vec2{100, 50}));
  panel->SetSizeDelta({300, 80});  // no layout in between
  EXPECT_EQ(fill->rect().size(), (Vec2{300, 80}));
  fill->SetOffsetMin({10, 10});
  EXPECT_EQ(fill->rect().size(), (Vec2{290, 70}));

  // Moved with a plain holder under another canvas: the element's canvas follows.
  GameObject* other = MakeCanvas("Other");
  GameObject* holder = GameObject::Create("Holder", &canvas->transform());
  auto* badge = MakeElement(holder, "Badge", {});
  EXPECT_EQ(badge->canvas(), canvas->GetComponent<Canvas>());
  holder->transform().SetParent(&other->transform(), false);
  EXPECT_EQ(badge->canvas(), other->GetComponent<Canvas>());
  // A canvas added on the holder makes it the badge's canvas; destroyed, the outer one.
  auto* inner = holder->AddComponent<Canvas>();
  EXPECT_EQ(badge->canvas(), inner);
  EXPECT_FALSE(inner->isRootCanvas());
  Destroy(inner);
  game.RunFrames(1);
  EXPECT_EQ(badge->canvas(), other->GetComponent<Canvas>());
}

TEST_F(UiLayoutChangesTest, PointersMeetWhatWasDrawnUntilTheNextLayout) {
  Button* b = MakeButton(canvas, "Go", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0}}, nullptr);
  game.RunFrames(1);
  UiModule* ui = UiModule::Current();
  Vec2 before{50, 670}, after{550, 670};
  ASSERT_EQ(ui->Raycast(before), b->GetComponent<Graphic>());
  // Moved between two frames: pointers still meet it where it was drawn...
  b->GetComponent<RectTransform>()->SetAnchoredPosition({500, 0});
  EXPECT_EQ(ui->Raycast(before), b->GetComponent<Graphic>());
  EXPECT_EQ(ui->Raycast(after), nullptr);
  // ...and where it is once the next frame has laid it out.
  game.RunFrames(1);
  EXPECT_EQ(ui->Raycast(before), nullptr);
  EXPECT_EQ(ui->Raycast(after), b->GetComponent<Graphic>());
}

}  // namespace
