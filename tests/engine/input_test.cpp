// Input: pointers from mouse and fingers, keys, the back key and the application focus.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Feeds mouse, touch, key and focus input into the input module and checks what the game side sees
// once a frame has run. A test queues input, calls RunFrames, then reads the outcome in two ways:
// the module's pointers and the static Input queries show the state of the latest frame, while
// events keeps the pointer callbacks received since the test began. SetUp runs after the game
// member is built, so there is a current module to subscribe to.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input = InputModule::Current();
    ASSERT_NE(input, nullptr);
    input->onPointer.Add([this](const PointerEvent& e) { events.push_back(e); });
  }
  TestGame game;
  InputModule* input = nullptr;
  std::vector<PointerEvent> events;
};

// The platform's finger numbers map to small ids in order of arrival: 1001 becomes 0 and 2002
// becomes 1. An ended pointer can still be found in the frame it ended; after that its id is free,
// so finger 3003 gets 0.
TEST_F(InputTest, SeveralFingersAreSeparatePointersWithReusedIds) {
  input->QueueTouchDown(1001, {10, 10});
  input->QueueTouchDown(2002, {50, 10});
  game.RunFrames(1);
  ASSERT_EQ(input->pointers().size(), 2u);
  EXPECT_EQ(input->FindPointer(0)->position, Vec2(10, 10));
  EXPECT_EQ(input->FindPointer(1)->position, Vec2(50, 10));
  input->QueueTouchMove(2002, {60, 20});
  input->QueueTouchUp(1001, {10, 10});
  game.RunFrames(1);
  EXPECT_EQ(input->FindPointer(1)->phase, PointerPhase::Moved);
  EXPECT_EQ(input->FindPointer(0)->phase, PointerPhase::Ended);
  game.RunFrames(1);
  EXPECT_EQ(input->pointers().size(), 1u) << "an ended pointer is gone the frame after";
  EXPECT_EQ(input->FindPointer(1)->phase, PointerPhase::Stationary);
  input->QueueTouchDown(3003, {5, 5});
  game.RunFrames(1);
  EXPECT_EQ(input->FindPointer(0)->position, Vec2(5, 5)) << "a new finger takes the smallest free id";
  std::vector<PointerPhase> phases;
  for (auto& e : events) phases.push_back(e.phase);
  // A resting finger raises no event, so the Stationary phase read above leaves no entry here.
  EXPECT_EQ(phases, (std::vector<PointerPhase>{PointerPhase::Began, PointerPhase::Began, PointerPhase::Moved,
                                               PointerPhase::Ended, PointerPhase::Began}));
  // The second finger went from {50, 10} to {60, 20}.
  EXPECT_EQ(events[2].delta, Vec2(10, 10));
}

TEST_F(InputTest, MouseButtonsArePointersAndBareMovesHover) {
  input->QueueMouseMove({100, 100});
  input->QueueMouseButton(0, true, {100, 100});
  input->QueueMouseMove({120, 100});
  input->QueueMouseButton(0, false, {120, 100});
  game.RunFrames(1);
  // Moves queued in one frame are not merged: each input gives its own event, in the order queued,
  // so the press still separates the hover from the drag.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].phase, PointerPhase::Hover);
  EXPECT_EQ(events[1].pointerId, -1);
  EXPECT_EQ(events[2].phase, PointerPhase::Moved);
  EXPECT_EQ(events[3].phase, PointerPhase::Ended);
  EXPECT_EQ(input->mousePosition(), Vec2(120, 100));
  EXPECT_FALSE(events[1].isTouch);
}

TEST_F(InputTest, KeysAndTheBackKey) {
  int backs = 0;
  input->onBack.Add([&] { ++backs; });
  input->QueueKey(Key::Escape, true);
  input->QueueKey(Key::Escape, true, true);  // the key repeats while held
  input->QueueKey(Key::Space, true);
  game.RunFrames(1);
  EXPECT_TRUE(Input::GetBackKeyDown());
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  // Escape was queued down twice, but the held repeat does not raise onBack again.
  EXPECT_EQ(backs, 1);
  game.RunFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(Key::Space)) << "down only in the frame it went down";
  EXPECT_TRUE(Input::GetKey(Key::Space));
  input->QueueKey(Key::Space, false);
  game.RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
}

struct FocusWatcher : Component {
  std::vector<std::string> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

TEST_F(InputTest, FocusLostPausesAndReleasesWhatIsHeld) {
  auto* w = GameObject::Create("w")->AddComponent<FocusWatcher>();
  input->QueueKey(Key::Left, true);
  input->QueueTouchDown(7, {1, 1});
  game.RunFrames(1);
  input->QueueFocus(false);
  game.RunFrames(1);
  EXPECT_TRUE(game.engine().applicationPaused());
  EXPECT_FALSE(Input::GetKey(Key::Left)) << "a key held while the focus went is released";
  // The held finger ends as Canceled, not Ended, and can still be found in the frame that
  // cancelled it.
  EXPECT_EQ(input->FindPointer(0)->phase, PointerPhase::Canceled);
  input->QueueFocus(true);
  game.RunFrames(1);
  EXPECT_FALSE(game.engine().applicationPaused());
  EXPECT_EQ(w->seen, (std::vector<std::string>{"blur", "pause", "focus", "resume"}));
  input->QueueTouchUp(7, {1, 1});  // the platform may still send the lost finger's end
  game.RunFrames(1);
  EXPECT_EQ(events.back().phase, PointerPhase::Canceled) << "no second end for a cancelled finger";
}

}  // namespace
