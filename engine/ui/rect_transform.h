// The rectangle of a UI element, placed inside its parent's rectangle.
//
// Canvas space is the UI camera's world: one unit is one screen pixel (before the
// canvas's scale), y up, origin at the bottom-left of the screen. Each element has
//   anchorMin, anchorMax  fractions of the parent's rectangle (0..1) that its corners
//                         follow; equal anchors pin it to one point
//   pivot                 the fraction of its own rectangle it is placed and turned by
//   sizeDelta             its size minus the anchors' span (its size when they meet)
//   anchoredPosition      its pivot's offset from the anchors' reference point
// Scale and rotation stay on the object's Transform. The layout pass writes each
// element's local position; rect() and the corner queries work at any time. Every
// change goes through a setter, so the layout knows when it has to run again.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  RectTransform();
  ~RectTransform() override;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  // A new value marks the layout for the next pass (see UiLayout).
  void SetAnchorMin(Vec2 v) { Set(anchorMin_, v); }
  void SetAnchorMax(Vec2 v) { Set(anchorMax_, v); }
  void SetPivot(Vec2 v) { Set(pivot_, v); }
  void SetSizeDelta(Vec2 v) { Set(sizeDelta_, v); }
  void SetAnchoredPosition(Vec2 v) { Set(anchoredPosition_, v); }
  // Both anchors at one point.
  void SetAnchors(Vec2 both) {
    SetAnchorMin(both);
    SetAnchorMax(both);
  }

  // Its rectangle in its own space (relative to the pivot). Kept from the last call
  // until something it depends on changes.
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  // The parent's rectangle in the parent's space (a zero rectangle without one).
  Rect parentRect() const;
  // Where its pivot goes in the parent's space.
  Vec2 LocalPivotPosition() const;

  // Edges relative to the anchors (the bottom-left and top-right offsets).
  Vec2 offsetMin() const { return anchoredPosition_ - Vec2::Scale(sizeDelta_, pivot_); }
  Vec2 offsetMax() const { return anchoredPosition_ + Vec2::Scale(sizeDelta_, Vec2::One() - pivot_); }
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Sets the size along one axis (0 x, 1 y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors at the corners of the parent with no offsets: fills it.
  void Stretch();

  // Writes the local position from the rectangle (the layout pass calls it top-down).
  void ApplyLayout();
  // Corners in canvas (world) space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> GetWorldCorners() const;
  // The axis-aligned box of the corners in screen pixels (origin top-left, y down).
  Rect ScreenRect() const;
  // The world position of its pivot (after the layout pass).
  Vec2 WorldPivot() const;
  // Its pivot as a viewport point (0..1 of the screen, origin bottom-left); through
  // the canvas's camera when the canvas has one.
  Vec3 ViewportPosition() const;
  // True when a screen point (y down) lies inside its rectangle, rotation included.
  bool ContainsScreenPoint(Vec2 screen) const;

  // The canvas it belongs to (the nearest one above or on it), kept until the
  // hierarchy changes.
  Canvas* canvas() const;
  RectTransform* parentRectTransform() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnHierarchyChanged() override;

 private:
  void Set(Vec2& field, Vec2 v);
  Rect ComputeRect() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{0, 0};

  // What rect() and canvas() computed, and the UI epochs they were computed in.
  mutable Rect rect_;
  mutable Vec2 rectRootSize_;
  mutable uint64_t rectEpoch_ = 0;
  mutable Canvas* canvas_ = nullptr;
  mutable Canvas* rootCanvas_ = nullptr;
  mutable uint64_t canvasEpoch_ = 0;
};

}  // namespace engine
