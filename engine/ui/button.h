// Buttons: three looks (normal, pressed, disabled) by tint or by sprite, click
// listeners that can be cleared, pointer enter, exit, down and up notifications, and a
// held state for controls read every frame (the battle's drive and fire buttons).
//
// A button does nothing while it is not interactable: its own flag is off or a canvas
// group above it is not interactable. It still takes the pointer, so nothing below it
// reacts either.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/render/sprites.h"
#include "engine/scene/component.h"
#include "engine/ui/events.h"

namespace engine {

class Graphic;
class UiImage;

class Button : public Component,
               public PointerEnterHandler,
               public PointerExitHandler,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class Look { Normal, Pressed, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Handle<Graphic> targetGraphic;  // its own graphic when not set
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  std::shared_ptr<const Sprite> pressedSprite;
  std::shared_ptr<const Sprite> disabledSprite;

  Event<void()> onClick;
  Event<void()> onPointerEnter, onPointerExit, onPointerDown, onPointerUp;

  int AddListener(Action action) { return onClick.Add(std::move(action)); }
  void RemoveListener(int token) { onClick.Remove(token); }
  void RemoveAllListeners() { onClick.Clear(); }

  // Its own flag and every canvas group above it.
  bool IsInteractable() const;
  // A pointer went down on it and has not been released yet.
  bool IsHeld() const { return !heldBy_.empty(); }
  // Held with the pointer still over it.
  bool IsPressed() const { return IsHeld() && hovered_ > 0; }
  Look CurrentLook() const;
  // Runs the click listeners as a press would (when interactable).
  void Press();

  void OnPointerEnter(const UiPointerEvent& e) override;
  void OnPointerExit(const UiPointerEvent& e) override;
  void OnPointerDown(const UiPointerEvent& e) override;
  void OnPointerUp(const UiPointerEvent& e) override;
  void OnPointerClick(const UiPointerEvent& e) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Graphic* Target() const;
  std::vector<int> heldBy_;
  int hovered_ = 0;
  std::shared_ptr<const Sprite> normalSprite_;
  bool normalSpriteKnown_ = false;
};

}  // namespace engine
