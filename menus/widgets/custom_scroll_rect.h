// A scroll view that tells whether a finger is dragging it (the garage's carousel
// reads it); it scrolls exactly as the plain one.
#pragma once

#include "engine/ui/scroll_rect.h"

class CustomScrollRect : public engine::ScrollRect {
 public:
  bool IsDragging = false;

  void OnBeginDrag(const engine::UiPointerEvent& e) override;
  void OnEndDrag(const engine::UiPointerEvent& e) override;

  static void Register();
};
