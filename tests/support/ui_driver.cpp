/*
 * Turns node paths into queued touches, keys and text, and runs the game frame by frame so that it
 * acts on them. The lookups answer a missing node or component with a fallback value, while
 * path-based input first asks Reachable for a tappable point and fails the test without one.
 * fingers_ remembers where each finger was last put, so that a release happens at that place.
 */
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_paths.h"

namespace testing_support {

using engine::GameObject;
using engine::Vec2;

GameObject* UiDriver::Find(const std::string& path) const { return engine::UiPaths::Find(path); }

bool UiDriver::IsActive(const std::string& path) const {
  GameObject* g = Find(path);
  return g && g->activeInHierarchy();
}

std::string UiDriver::Text(const std::string& path) const {
  GameObject* g = Find(path);
  auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
  return t ? t->text() : std::string();
}

// A missing node or image gives -1, which cannot be mistaken for an empty bar's 0.
float UiDriver::Fill(const std::string& path) const {
  GameObject* g = Find(path);
  auto* i = g ? g->GetComponent<engine::UiImage>() : nullptr;
  return i ? i->fillAmount() : -1.0f;
}

// The layout is rebuilt first so that the rectangle reflects changes made since the last frame. A
// missing element gives {-1, -1}, a point off the screen.
Vec2 UiDriver::ScreenCenter(const std::string& path) const {
  engine::UiLayout::Rebuild();
  GameObject* g = Find(path);
  auto* rt = g ? g->GetComponent<engine::RectTransform>() : nullptr;
  return rt ? rt->ScreenRect().center() : Vec2{-1, -1};
}

engine::Vec3 UiDriver::ViewportPosition(const std::string& path) const {
  engine::UiLayout::Rebuild();
  GameObject* g = Find(path);
  auto* rt = g ? g->GetComponent<engine::RectTransform>() : nullptr;
  return rt ? rt->ViewportPosition() : engine::Vec3{-1, -1, 0};
}

Vec2 UiDriver::AnchoredPosition(const std::string& path) const {
  GameObject* g = Find(path);
  auto* rt = g ? g->GetComponent<engine::RectTransform>() : nullptr;
  return rt ? rt->anchoredPosition() : Vec2{};
}

bool UiDriver::Reachable(const std::string& path, Vec2& at) const {
  std::string why = engine::UiPaths::WhyNotTappable(path, at);
  if (why.empty()) return true;
  ADD_FAILURE() << why;
  return false;
}

// The position is kept in one of ten slots while the input queue gets the id unchanged, so fingers
// 3 and 13 would share a slot.
void UiDriver::HoldAt(Vec2 screen, int finger) {
  fingers_[finger % 10] = screen;
  engine::InputModule::Current()->QueueTouchDown(finger, screen);
  game_.RunFrames(1);
}

void UiDriver::Release(int finger) {
  engine::InputModule::Current()->QueueTouchUp(finger, fingers_[finger % 10]);
  game_.RunFrames(1);
}

// Press and release go into separate frames, so the game sees the key held for one frame before it
// goes up.
void UiDriver::PressKey(engine::Key key) {
  auto* input = game_.engine().GetModule<engine::InputModule>();
  input->QueueKey(key, true);
  game_.RunFrames(1);
  input->QueueKey(key, false);
  game_.RunFrames(1);
}

// Taps use finger 9 and drags finger 8, which leaves the low ids free for fingers a test holds
// down meanwhile.
void UiDriver::PressAt(Vec2 screen) {
  HoldAt(screen, 9);
  Release(9);
}

bool UiDriver::Press(const std::string& path) {
  Vec2 at;
  if (!Reachable(path, at)) return false;
  PressAt(at);
  return true;
}

bool UiDriver::Hold(const std::string& path, int finger) {
  Vec2 at;
  if (!Reachable(path, at)) return false;
  HoldAt(at, finger);
  return true;
}

bool UiDriver::Drag(const std::string& path, Vec2 delta, int steps, bool release) {
  Vec2 at;
  if (!Reachable(path, at)) return false;
  HoldAt(at, 8);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    // Positions are counted from the starting point, not added up, so the last step lands on the
    // full delta: {0, -200} in 6 steps goes to about -33, -67 and so on to -200.
    fingers_[8] = at + delta * (static_cast<float>(i) / steps);
    engine::InputModule::Current()->QueueTouchMove(8, fingers_[8]);
    game_.RunFrames(1);
  }
  // Without the release finger 8 stays down at the end point until the test calls Release(8).
  if (release) Release(8);
  return true;
}

// The tap has run its two frames before the text is queued, so the field has had the chance to
// take the focus.
bool UiDriver::Type(const std::string& path, const std::string& text) {
  if (!Press(path)) return false;
  engine::InputModule::Current()->QueueText(text);
  game_.RunFrames(1);
  return true;
}

}  // namespace testing_support
