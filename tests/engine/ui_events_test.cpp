// Pointer routing: the top-most target takes a press, groups switch buttons off,
// held buttons stay held until released, and fingers are routed each on their own.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

using namespace engine;
using namespace ui_test;
using testing_support::TestGame;
using testing_support::UiDriver;

namespace {

// Sends presses and touches into small canvases and checks which element takes them and what state
// it is left in. Each test creates the game, wraps it in a UiDriver, builds its elements and runs
// a frame before the first press, because pointers are routed on the last layout. Positions are in
// screen pixels, with (640, 360) as the middle of the screen. Elements are named to the driver by
// their path, such as Hud/Fire.
TEST(UiEvents, PressOverTwoOverlappingButtonsReachesOnlyTheTopOne) {
  TestGame game;
  UiDriver ui(game);
  int low = 0, high = 0, otherCanvas = 0;
  GameObject* canvas = MakeCanvas("Screen");
  MakeButton(canvas, "Below", Centered({300, 300}), &low);
  MakeButton(canvas, "Above", Centered({100, 100}), &high);  // later sibling: on top
  // A canvas of lower order draws beneath, so it never sees the press either.
  GameObject* back = MakeCanvas("Back", -5);
  MakeButton(back, "Behind", Centered({600, 600}), &otherCanvas);
  game.RunFrames(1);

  ui.PressAt({640, 360});
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(otherCanvas, 0);
  // 120 px from the middle is beyond the upper button's half width of 50 but within the lower
  // one's 150.
  ui.PressAt({640 + 120, 360});  // outside the top button, inside the one below
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 1);
}

TEST(UiEvents, HeldButtonReportsHeldOnEveryFrameUntilRelease) {
  TestGame game;
  UiDriver ui(game);
  GameObject* canvas = MakeCanvas("Hud");
  Button* fire = MakeButton(canvas, "Fire", {}, nullptr);
  int heldFrames = 0;
  game.RunFrames(1);
  // ASSERT ends the test here if the hold fails, since the count that follows would then mean
  // nothing.
  ASSERT_TRUE(ui.Hold("Hud/Fire"));
  for (int i = 0; i < 30; ++i) {
    game.RunFrames(1);
    // Counts frame by frame, so a hold that dropped out for even one frame would leave the total
    // below 30.
    heldFrames += fire->IsHeld() ? 1 : 0;
  }
  EXPECT_EQ(heldFrames, 30);
  ui.Release();
  EXPECT_FALSE(fire->IsHeld());
}

TEST(UiEvents, TwoFingersHoldTwoButtonsAtOnce) {
  TestGame game;
  UiDriver ui(game);
  GameObject* canvas = MakeCanvas("Hud");
  Button* left = MakeButton(canvas, "Left", Centered({100, 100}, {-300, 0}), nullptr);
  Button* shoot = MakeButton(canvas, "Shoot", Centered({100, 100}, {300, 0}), nullptr);
  game.RunFrames(1);
  // The last argument is the finger's number. The buttons are 600 px apart and 100 wide, so no
  // touch can meet both.
  ASSERT_TRUE(ui.Hold("Hud/Left", 0));
  ASSERT_TRUE(ui.Hold("Hud/Shoot", 1));
  EXPECT_TRUE(left->IsHeld());
  EXPECT_TRUE(shoot->IsHeld());
  // Lifting one finger must clear only the button that finger holds.
  ui.Release(0);
  EXPECT_FALSE(left->IsHeld());
  EXPECT_TRUE(shoot->IsHeld());
  ui.Release(1);
  EXPECT_FALSE(shoot->IsHeld());
}

TEST(UiEvents, EnterAndExitFollowTheFinger) {
  TestGame game;
  UiDriver ui(game);
  GameObject* canvas = MakeCanvas("Hud");
  Button* b = MakeButton(canvas, "Drive", {}, nullptr);
  int enters = 0, exits = 0;
  b->onPointerEnter.Add([&] { ++enters; });
  b->onPointerExit.Add([&] { ++exits; });
  game.RunFrames(1);
  ASSERT_TRUE(ui.Hold("Hud/Drive"));
  EXPECT_EQ(enters, 1);
  EXPECT_TRUE(b->IsPressed());
  // The move is only queued here and takes effect when the next frame runs.
  engine::InputModule::Current()->QueueTouchMove(0, {10, 10});  // slides off the button
  game.RunFrames(1);
  EXPECT_EQ(exits, 1);
  // Pressed needs the finger to be over the button, while held lasts from the touch until the
  // lift, so the two part ways here.
  EXPECT_FALSE(b->IsPressed());
  EXPECT_TRUE(b->IsHeld());  // still held until the finger lifts
  ui.Release();
  // The exit was already raised when the finger slid off, so lifting it elsewhere must not raise a
  // second one.
  EXPECT_EQ(exits, 1);
}

TEST(UiEvents, NonInteractableGroupMakesItsButtonsIgnoreInputButStillBlock) {
  TestGame game;
  UiDriver ui(game);
  int below = 0, popup = 0;
  GameObject* canvas = MakeCanvas("Menu");
  MakeButton(canvas, "Under", Centered({400, 400}), &below);
  auto* panel = MakeElement(canvas, "Popup", Centered({200, 200}));
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  Button* ok = MakeButton(&panel->gameObject(), "Ok", {}, &popup);
  game.RunFrames(1);

  // The flag sits on the panel's group, yet it has to reach the Ok button, which is the panel's
  // child.
  group->interactable = false;
  ui.PressAt({640, 360});
  EXPECT_EQ(popup, 0);
  EXPECT_EQ(below, 0);  // the popup's button still takes the press
  EXPECT_EQ(ok->CurrentLook(), Button::Look::Disabled);

  group->interactable = true;
  ui.PressAt({640, 360});
  EXPECT_EQ(popup, 1);

  group->blocksRaycasts = false;  // now presses fall through to what lies beneath
  ui.PressAt({640, 360});
  // Still 1 from the press before; this one went to the button beneath.
  EXPECT_EQ(popup, 1);
  EXPECT_EQ(below, 1);
}

TEST(UiEvents, ClearedListenersRunNothing) {
  TestGame game;
  UiDriver ui(game);
  int clicks = 0;
  GameObject* canvas = MakeCanvas("Menu");
  Button* b = MakeButton(canvas, "B", {}, &clicks);
  game.RunFrames(1);
  // This also drops the click counter that MakeButton attached.
  b->RemoveAllListeners();
  // The press itself must still find the button; only its listeners are gone.
  ASSERT_TRUE(ui.Press("Menu/B"));
  EXPECT_EQ(clicks, 0);
}

TEST(UiEvents, TextInputTakesUnicodeAndKeepsItsLimit) {
  TestGame game;
  UiDriver ui(game);
  GameObject* canvas = MakeCanvas("Popup");
  auto* rt = MakeElement(canvas, "Name", Centered({300, 60}));
  rt->gameObject().AddComponent<UiImage>();
  auto* label = rt->gameObject().AddComponent<Text>();
  // The label shares its object with the image, and with this off the image alone takes the
  // pointer.
  label->raycastTarget = false;
  auto* field = rt->gameObject().AddComponent<InputField>();
  field->textComponent = label;
  // The limit counts characters, not bytes: Zoë uses three of the five, though it takes four bytes
  // in UTF-8.
  field->characterLimit = 5;
  std::vector<std::string> changes;
  field->onValueChanged.Add([&](const std::string& s) { changes.push_back(s); });
  game.RunFrames(1);

  ASSERT_TRUE(ui.Type("Popup/Name", "Zoë"));
  EXPECT_EQ(field->text(), "Zoë");
  EXPECT_EQ(label->text(), "Zoë");
  ui.Type("Popup/Name", "ñ\xff漢字");  // a malformed byte becomes U+FFFD; the limit cuts at 5
  EXPECT_EQ(field->text(), "Zoëñ\xEF\xBF\xBD");
  engine::InputModule::Current()->QueueKey(Key::Backspace, true);
  // Backspace removes the whole replacement character, which is three bytes long, and not just its
  // last byte.
  game.RunFrames(1);
  EXPECT_EQ(field->text(), "Zoëñ");
  // One change for each Type call and one for the backspace, however many characters each call
  // brought.
  ASSERT_EQ(changes.size(), 3u);

  field->SetText("Zoëñ");  // unchanged text raises nothing
  EXPECT_EQ(changes.size(), 3u);
}

}  // namespace
