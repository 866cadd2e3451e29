// Pointer events of the UI. The UI module finds the top-most graphic under a pointer
// (see UiModule) and hands the events to the nearest component on that object or its
// parents that takes each kind. A component takes a kind by deriving from its handler.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct UiPointerEvent {
  int pointerId = 0;
  Vec2 position;       // screen pixels, origin top-left
  Vec2 pressPosition;
  Vec2 delta;          // since the previous event of this pointer
};

struct PointerEnterHandler { virtual ~PointerEnterHandler() = default; virtual void OnPointerEnter(const UiPointerEvent&) = 0; };
struct PointerExitHandler { virtual ~PointerExitHandler() = default; virtual void OnPointerExit(const UiPointerEvent&) = 0; };
struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void OnPointerDown(const UiPointerEvent&) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void OnPointerUp(const UiPointerEvent&) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void OnPointerClick(const UiPointerEvent&) = 0; };
// A drag begins once a pressed pointer has moved the drag threshold.
struct DragHandler {
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const UiPointerEvent&) = 0;
  virtual void OnDrag(const UiPointerEvent&) = 0;
  virtual void OnEndDrag(const UiPointerEvent&) = 0;
};

}  // namespace engine
