// Turns SDL events into the engine's input: mouse, touch, keys and text go to the
// InputModule queue; focus and minimising become focus and pause; closing the window
// asks the engine to quit.
#pragma once

namespace engine {

class Engine;
enum class Key : int;

class SdlEventPump {
 public:
  explicit SdlEventPump(Engine& engine);
  // Drains SDL's event queue; call once before each frame.
  void Poll();

  // The engine key for an SDL keycode (Unknown when it has none).
  static Key MapKey(int sdlKeycode);

 private:
  Engine& engine_;
};

}  // namespace engine
