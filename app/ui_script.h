// The UI script of the headless runner, a tool for tests, screenshots and reproducing
// faults: timed menu actions in simulated seconds since the game started.
//
//   {"events": [{"t": 2.0, "tap": "Menu/MenuCanvas/Container/MainMenu/Play"},
//               {"t": 2.5, "key": "Escape"},
//               {"t": 3.0, "click": [640, 360]},
//               {"t": 4.0, "screenshot": "a.png"},
//               {"t": 4.0, "dump": "a.json"},
//               {"t": 5.0, "text": "Rivet"}]}
//
// A tap goes to the centre of the node at the path (see engine::UiPaths) through the
// real pointer routing: down, a frame, up. A tap on a node that is missing, inactive or
// covered logs an error, so a strict headless run fails and names the path. A key
// (Escape, Enter, Left, Right, Up, Down, Space, B, Backspace) is pressed for one frame; a
// click is a mouse press at a screen point (pixels, origin top-left). A screenshot writes
// the last frame as PNG; a dump writes what the screens show (engine::UiPaths::Describe);
// a text is typed into the text field that has the focus (tap the field first). Events at
// one time run in the file's order, each after the one before it has finished.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {
class Engine;
}

class UiScript {
 public:
  enum class Action { Tap, Key, Click, Screenshot, Dump, Text };
  struct Event {
    double t = 0;
    Action action = Action::Tap;
    std::string target;  // the node path, the file of a screenshot or dump, or the typed text
    engine::Key key = engine::Key::Unknown;
    engine::Vec2 point;
  };
  using Events = std::vector<Event>;
  // Writes the last frame to a PNG file; false when it could not.
  using Screenshot = std::function<bool(const std::string& file)>;

  // The key of a script's key name ("Escape" ...), or Unknown.
  static engine::Key KeyNamed(const std::string& name);
  // Reads a script; false with a message naming the file and the event.
  static bool Parse(const std::string& text, const std::string& file, Events& out, std::string& error);
  static bool Load(const std::string& path, Events& out, std::string& error);
  static bool HasScreenshots(const Events& events);

  // Plays the events against the engine's unscaled time.
  static void Start(engine::Engine& engine, Events events, Screenshot screenshot);

  // Writes engine::UiPaths::Describe() as JSON; false (logged) when the file cannot be written.
  static bool WriteDump(const std::string& file);
};
