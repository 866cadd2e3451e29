// Layout groups: they place their active children in a row, a column or a grid,
// from the top-left of their rectangle inside the padding. Children keep their own
// sizes unless the group controls them (grid cells always do). With fitContent the
// group sizes itself along its axis to what its children need (a scroll view's
// content grows with its rows).
//
// The UI module runs the layout once a frame before drawing and pointer hits; code
// that reads positions right after a change calls UiLayout::Rebuild.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform;

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  // Where the children sit across the free space: 0 start, 0.5 middle, 1 end.
  Vec2 childAlignment{0, 1};
  bool fitContent = false;

  // Places the children; sizes itself first when fitting.
  virtual void Arrange(RectTransform& self) = 0;
  // The size its children need.
  virtual Vec2 ContentSize(RectTransform& self) const = 0;
};

// A row (horizontal) or a column (vertical).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  bool horizontal() const { return horizontal_; }

  void Arrange(RectTransform& self) override;
  Vec2 ContentSize(RectTransform& self) const override;

 protected:
  explicit LinearLayoutGroup(bool horizontal) : horizontal_(horizontal) {}

 private:
  bool horizontal_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(true) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(false) {}
};

// Cells of one size, left to right then top to bottom.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void Arrange(RectTransform& self) override;
  Vec2 ContentSize(RectTransform& self) const override;
  // Columns and rows for n children.
  void GridShape(RectTransform& self, int n, int& columns, int& rows) const;
};

namespace UiLayout {
// Places every canvas's tree: root canvases over the screen, layout groups (inner
// ones first when they fit their content), then every element's local position.
void Rebuild();
}  // namespace UiLayout

}  // namespace engine
