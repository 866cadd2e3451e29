// Input: mouse, touch and keyboard become pointer and key events.
//
// The platform layer (or a test) queues raw events on the InputModule at any time; the
// module applies them in the frame's input phase, in order, and raises its events
// there, so every handler runs on the main thread before the frame's Start and Update.
//
// Pointers: each finger is a pointer with the smallest free id from 0; the mouse
// buttons are pointers -1 (left), -2 (right) and -3 (middle). A mouse that moves with no
// button held sends Hover events for pointer -1. Positions are screen pixels, origin
// top-left, y down (the camera's screen space).
//
// The back key is Escape (and the platform's back button, which arrives as Escape).
// Losing the application focus sets the engine's focus off and pauses it; gaining it
// resumes. Keys and pointers still held when the focus goes are released (keys up,
// pointers cancelled), so nothing stays stuck.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/engine.h"

namespace engine {

enum class Key : int {
  Unknown = 0,
  Escape, Return, Space, Tab, Backspace, Delete, Left, Right, Up, Down, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled, Hover };

struct PointerEvent {
  int pointerId = 0;
  PointerPhase phase = PointerPhase::Began;
  Vec2 position;      // screen pixels
  Vec2 delta;         // since this pointer's previous event
  bool isTouch = false;
};

struct KeyEvent {
  Key key = Key::Unknown;
  bool down = true;
  bool repeat = false;
};

// A pressed pointer as it stands this frame.
struct Pointer {
  int id = 0;
  Vec2 position;
  Vec2 pressPosition;
  PointerPhase phase = PointerPhase::Began;  // Began, Moved, Stationary, Ended or Canceled
  bool isTouch = false;
};

class InputModule final : public EngineModule {
 public:
  static InputModule* Current();

  // ---- Queue (platform layer and tests) ----
  void QueueMouseButton(int button, bool down, Vec2 position);  // 0 left, 1 right, 2 middle
  void QueueMouseMove(Vec2 position);
  void QueueTouchDown(int64_t finger, Vec2 position);
  void QueueTouchMove(int64_t finger, Vec2 position);
  void QueueTouchUp(int64_t finger, Vec2 position);
  void QueueKey(Key key, bool down, bool repeat = false);
  void QueueText(std::string utf8);
  void QueueFocus(bool focused);

  // ---- This frame ----
  bool GetKey(Key k) const { return held_.count(k) > 0; }
  bool GetKeyDown(Key k) const { return downs_.count(k) > 0; }
  bool GetKeyUp(Key k) const { return ups_.count(k) > 0; }
  bool backPressed() const { return GetKeyDown(Key::Escape); }
  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* FindPointer(int id) const;
  Vec2 mousePosition() const { return mouse_; }
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  const std::vector<KeyEvent>& keyEvents() const { return keyEvents_; }
  const std::string& text() const { return text_; }

  Event<void(const PointerEvent&)> onPointer;
  Event<void(const KeyEvent&)> onKey;
  Event<void()> onBack;
  Event<void(const std::string&)> onText;

  void OnInput() override;

 private:
  struct MouseButton { int button; bool down; Vec2 position; };
  struct MouseMove { Vec2 position; };
  struct Touch { int64_t finger; int kind; Vec2 position; };  // kind: 0 down, 1 move, 2 up
  struct KeyChange { Key key; bool down; bool repeat; };
  struct Text { size_t index; };  // into texts_ (a string inside the variant upsets GCC 12)
  struct Focus { bool focused; };
  using Raw = std::variant<MouseButton, MouseMove, Touch, KeyChange, Text, Focus>;

  void Apply(const Raw& raw);
  void Press(int id, Vec2 position, bool touch);
  void Move(int id, Vec2 position);
  void Release(int id, Vec2 position, PointerPhase phase);
  void Send(const PointerEvent& e);
  void ChangeKey(engine::Key k, bool down, bool repeat);
  void ReleaseEverything();
  int TouchId(int64_t finger, bool create);

  std::vector<Raw> queue_;
  std::vector<std::string> texts_;
  std::vector<Pointer> pointers_;
  std::vector<std::pair<int64_t, int>> fingers_;  // platform finger -> pointer id
  std::set<engine::Key> held_, downs_, ups_;
  std::vector<PointerEvent> pointerEvents_;
  std::vector<KeyEvent> keyEvents_;
  std::string text_;
  Vec2 mouse_;
};

// Facade over the current engine's input module; reads as nothing pressed without one.
class Input {
 public:
  static bool GetKey(Key k);
  static bool GetKeyDown(Key k);
  static bool GetKeyUp(Key k);
  static bool GetBackKeyDown();
  static int pointerCount();
  static Vec2 mousePosition();
};

}  // namespace engine
