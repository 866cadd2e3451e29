/*
 * Keeps two pieces of pointer state, the ids holding the button and a hover count, and raises the
 * matching notifications as events arrive. LateUpdate derives the look from that state and writes
 * it to the target graphic as a tint or a sprite. Interactability is asked afresh each time, so a
 * change in a canvas group above takes effect without any call here.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

void Button::Awake() {
  if (UiImage* img = dynamic_cast<UiImage*>(Target())) {
    normalSprite_ = img->sprite();
    normalSpriteKnown_ = true;
  }
}

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

bool Button::IsInteractable() const { return interactable && UiGroups::Interactable(gameObject()); }

Button::Look Button::CurrentLook() const {
  if (!IsInteractable()) return Look::Disabled;
  return IsPressed() ? Look::Pressed : Look::Normal;
}

void Button::Press() {
  if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnPointerEnter(const UiPointerEvent&) {
  // Counted even while not interactable, so that enters and exits stay paired if the button
  // becomes interactable under a resting pointer.
  ++hovered_;
  if (IsInteractable()) onPointerEnter.Invoke();
}

void Button::OnPointerExit(const UiPointerEvent&) {
  hovered_ = std::max(0, hovered_ - 1);
  if (IsInteractable()) onPointerExit.Invoke();
}

void Button::OnPointerDown(const UiPointerEvent& e) {
  if (!IsInteractable()) return;
  if (std::find(heldBy_.begin(), heldBy_.end(), e.pointerId) == heldBy_.end()) heldBy_.push_back(e.pointerId);
  onPointerDown.Invoke();
}

void Button::OnPointerUp(const UiPointerEvent& e) {
  // True only for a pointer still holding the button; one already let go by LateUpdate or
  // OnDisable raises no up notification.
  bool was = std::erase(heldBy_, e.pointerId) > 0;
  if (was) onPointerUp.Invoke();
}

void Button::OnPointerClick(const UiPointerEvent&) { Press(); }

void Button::OnDisable() {
  heldBy_.clear();
  hovered_ = 0;
}

void Button::LateUpdate() {
  if (!IsInteractable()) heldBy_.clear();  // a disabled control lets go
  Graphic* g = Target();
  if (!g || transition == Transition::None) return;
  Look look = CurrentLook();
  if (transition == Transition::ColorTint) {
    Color tint = look == Look::Disabled ? disabledColor : look == Look::Pressed ? pressedColor : normalColor;
    g->stateTint = tint;
  } else if (auto* img = dynamic_cast<UiImage*>(g)) {
    // Awake found no image, so the sprite showing now, before the first swap, becomes the normal
    // one.
    if (!normalSpriteKnown_) {
      normalSprite_ = img->sprite();
      normalSpriteKnown_ = true;
    }
    auto want = look == Look::Disabled ? (disabledSprite ? disabledSprite : normalSprite_)
                : look == Look::Pressed ? (pressedSprite ? pressedSprite : normalSprite_)
                                        : normalSprite_;
    if (img->sprite() != want) img->SetSprite(want);
  }
}

}  // namespace engine
