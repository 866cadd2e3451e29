// Drives the UI of a TestGame by node path, as a player's fingers would.
//
//   UiDriver ui(game);
//   EXPECT_TRUE(ui.IsActive("SampleScreen/PlayButton"));
//   ui.Press("SampleScreen/PlayButton");          // a tap at its centre, two frames
//   ui.Drag("SampleScreen/List", {0, -200});
//   ui.Type("NamePopup/Field", "Zoë");
//
// A path starts with the name of a root object of any loaded scene and goes down by
// child names. Presses land on the element's centre through the real pointer routing,
// so an element covered by another does not get them (Press then fails the test).
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"

namespace testing_support {

class UiDriver {
 public:
  explicit UiDriver(TestGame& game) : game_(game) {}

  engine::GameObject* Find(const std::string& path) const;
  bool Exists(const std::string& path) const { return Find(path) != nullptr; }
  bool IsActive(const std::string& path) const;
  std::string Text(const std::string& path) const;
  float Fill(const std::string& path) const;
  // The element's centre in screen pixels (origin top-left, y down) after a layout.
  engine::Vec2 ScreenCenter(const std::string& path) const;
  engine::Vec3 ViewportPosition(const std::string& path) const;
  engine::Vec2 AnchoredPosition(const std::string& path) const;

  // A tap on the element: down, a frame, up, a frame. False (and a test failure) when
  // the element is missing, inactive or covered at its centre.
  bool Press(const std::string& path);
  // A tap at a screen point.
  void PressAt(engine::Vec2 screen);
  // A finger put down on the element and kept there (finger ids from 0).
  bool Hold(const std::string& path, int finger = 0);
  void HoldAt(engine::Vec2 screen, int finger = 0);
  void Release(int finger = 0);
  // Presses, moves by delta (screen pixels, y down) over `steps` frames, releases.
  bool Drag(const std::string& path, engine::Vec2 delta, int steps = 6, bool release = true);
  // A key pressed for a frame and let go for a frame (Escape is the back key).
  void PressKey(engine::Key key);
  // Taps the field and types the text (UTF-8), one frame.
  bool Type(const std::string& path, const std::string& text);

 private:
  bool Reachable(const std::string& path, engine::Vec2& at) const;
  TestGame& game_;
  engine::Vec2 fingers_[10];
};

}  // namespace testing_support
