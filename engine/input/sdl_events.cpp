/*
 * Drains SDL's event queue and translates each event into a call on the InputModule queue, mapping
 * keycodes, buttons and touch positions to the engine's own terms. Nothing takes effect during
 * Poll except a quit request; the rest waits for the module's OnInput, which is why polling comes
 * before the frame.
 */
#include "engine/input/sdl_events.h"

#include <SDL2/SDL.h>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace engine {

SdlEventPump::SdlEventPump(Engine& engine) : engine_(engine) {
  // Touches arrive as touches and the mouse as the mouse: no synthetic copies.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

Key SdlEventPump::MapKey(int k) {
  // Offsets carry over because both sides run in order: SDLK_c is SDLK_a + 2, giving Key::A + 2,
  // which is Key::C. Reordering the letters, digits or function keys in Key would break these
  // three lines.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    // InputModule::ChangeKey drops Unknown, so unmapped keys raise no events.
    default: return Key::Unknown;
  }
}

void SdlEventPump::Poll() {
  // May be null; the loop then still empties SDL's queue and honours quit, but discards input.
  InputModule* input = engine_.GetModule<InputModule>();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine_.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (!input) break;
        // Minimising can bring both events. The second finds nothing left to release and the
        // engine already paused.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          input->QueueFocus(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
          input->QueueFocus(true);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (input) input->QueueFocus(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (input) input->QueueFocus(true);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Skips mouse events SDL made from touches, which would otherwise press a mouse pointer
        // beside the finger's own.
        if (!input || e.button.which == SDL_TOUCH_MOUSEID) break;
        // SDL numbers the middle button before the right one, so the values are mapped by name.
        // Extra side buttons fall in with the middle one as 2.
        int button = e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
        input->QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      }
      case SDL_MOUSEMOTION:
        if (input && e.motion.which != SDL_TOUCH_MOUSEID)
          input->QueueMouseMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!input) break;
        // Touch positions come as fractions of the window.
        Vec2 p{e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()};
        // SDL's finger id is an arbitrary 64-bit value; InputModule::TouchId turns it into a small
        // pointer id. A position of 0.25 across a screen 1080 wide gives x = 270.
        int64_t finger = static_cast<int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) input->QueueTouchDown(finger, p);
        else if (e.type == SDL_FINGERMOTION) input->QueueTouchMove(finger, p);
        else input->QueueTouchUp(finger, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The keycode follows the keyboard layout, not the physical key position. The repeat flag
        // keeps a held key from reading as newly pressed every time it repeats.
        if (input) input->QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      case SDL_TEXTINPUT:
        // The text sits in a buffer inside the event, which the next SDL_PollEvent overwrites; the
        // conversion to std::string makes the copy that is queued.
        if (input) input->QueueText(e.text.text);
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
