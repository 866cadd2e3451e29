// A scroll view: a content rectangle dragged inside a viewport, with inertia after a
// release, an elastic or clamped edge, optional snapping to the nearest child of the
// content, and a normalized position (0..1 on each axis: 0 shows the left or bottom
// end, 1 the right or top end) that can be read and set.
//
// It moves in real time, so it keeps working while the game is paused.
#pragma once

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/scene/component.h"
#include "engine/ui/events.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public DragHandler, public PointerDownHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // its own rectangle when not set
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;         // seconds to spring back from past an edge
  bool inertia = true;
  float decelerationRate = 0.135f; // velocity kept after one second
  // After a release, glide to the child of the content nearest the viewport's centre.
  bool snapToChildren = false;
  float snapSmoothTime = 0.1f;

  Event<void(Vec2)> onValueChanged;  // the normalized position
  Event<void()> onBeginDrag, onEndDrag;

  bool isDragging() const { return dragging_; }
  bool isSnapping() const { return snapping_; }
  // Content movement in canvas units per second.
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement();

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);

  // Moves the content the least so that the element (somewhere below the content)
  // lies inside the viewport.
  void ScrollTo(RectTransform& element);
  // Starts the glide to the content child nearest the viewport's centre.
  void SnapToNearest();

  void OnPointerDown(const UiPointerEvent& e) override;
  void OnBeginDrag(const UiPointerEvent& e) override;
  void OnDrag(const UiPointerEvent& e) override;
  void OnEndDrag(const UiPointerEvent& e) override;

  // One step of its motion (the late per-frame call runs it with the real frame time).
  void Step(float dt);

 protected:
  void OnDisable() override;
  void LateUpdate() override { Step(Time::unscaledDeltaTime()); }

 private:
  RectTransform* View() const;
  // The content's rectangle and the viewport's, both in the viewport's space.
  bool Bounds(Rect& contentRect, Rect& viewRect) const;
  // How far the content lies past the edges (what must be added to bring it back).
  Vec2 Overshoot(Vec2 extraOffset = {}) const;
  void MoveContent(Vec2 delta);
  Vec2 ScreenToViewDelta(Vec2 screenDelta) const;

  bool dragging_ = false;
  bool snapping_ = false;
  Vec2 velocity_;
  Vec2 dragStartContent_;
  Vec2 dragStartPointer_;
  Vec2 lastContentPos_;
  Vec2 snapTarget_;
  Vec2 snapVelocity_;
  Vec2 springVelocity_;
  int dragPointer_ = 0;
};

}  // namespace engine
