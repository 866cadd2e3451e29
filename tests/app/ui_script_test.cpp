/*
 * Checks how a UI script, a JSON text of timed input events, is parsed into a list of events. A
 * table of good and bad texts goes through the parser first, and each refusal must contain a given
 * piece of the error. One good script is then looked at in detail for the order and the fields of
 * its events. No game is started, as the parser works on plain text.
 */
#include <gtest/gtest.h>

#include "app/ui_script.h"

namespace {

TEST(UiScript, ScriptsAreCheckedEventByEvent) {
  struct Case {
    const char* text;
    const char* error;  // "" for a good script
  };
  // An event needs a time that is not negative and exactly one known action with a usable value:
  // an empty tap or text, a click with one coordinate, or a tap together with a key is refused.
  // The file need not be in time order, as the second script shows.
  const Case cases[] = {
      {R"({"events": []})", ""},
      {R"({"events": [{"t": 2, "tap": "Menu/A"}, {"t": 1, "key": "Escape"}, {"t": 3, "click": [640, 360]},
                      {"t": 4, "screenshot": "a.png"}, {"t": 4, "dump": "a.json"}, {"t": 5, "text": "Rivet"}]})", ""},
      {R"({"events": [{"t": 1, "text": ""}]})", "/events/0"},
      {R"({"events": [{"t": 1, "text": 7}]})", "/events/0"},
      {R"([1, 2])", "expected {\"events\""},
      {"not json", "expected {\"events\""},
      {R"({"events": [{"t": -1, "tap": "Menu/A"}]})", "/events/0"},
      {R"({"events": [{"t": 1, "key": "Q"}]})", "Escape, Enter, Left, Right, Up, Down, Space, B, Backspace"},
      {R"({"events": [{"t": 1, "tap": ""}]})", "/events/0"},
      {R"({"events": [{"t": 1, "click": [1]}]})", "/events/0"},
      {R"({"events": [{"t": 1, "tap": "A"}, {"tap": "A"}]})", "/events/1"},
      {R"({"events": [{"t": 1, "tap": "A", "key": "B"}]})", "/events/0"},
      {R"({"events": [{"t": 1, "press": "right"}]})", "/events/0"},
  };
  for (const Case& c : cases) {
    UiScript::Events events;
    std::string error;
    bool ok = UiScript::Parse(c.text, "s.json", events, error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.text << "\n" << error;
    if (!ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  // The times 2, 1, 2 test both ordering rules at once: the key at 1 moves to the front, while the
  // tap and the click at 2 must not change places. That takes a stable sort.
  UiScript::Events events;
  std::string error;
  ASSERT_TRUE(UiScript::Parse(R"({"events": [{"t": 2, "tap": "Menu/A"}, {"t": 1, "key": "Enter"},
                                             {"t": 2, "click": [10, 20]}]})",
                              "s.json", events, error));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].key, engine::Key::Return) << "events play in time order";
  EXPECT_EQ(events[1].target, "Menu/A") << "events at one time keep the file's order";
  EXPECT_EQ(events[2].point, engine::Vec2(10, 20));
  EXPECT_FALSE(UiScript::HasScreenshots(events));
}

}  // namespace
