// Layout groups: they place their active children in a row, a column or a grid,
// from the top-left of their rectangle inside the padding. Children keep their own
// sizes unless the group controls them (grid cells always do). With fitContent the
// group sizes itself along its axis to what its children need (a scroll view's
// content grows with its rows). Their settings are plain fields: the layout compares
// them each frame and runs again when one changed.
//
// The UI module runs the layout before drawing, when something changed; code that
// reads positions right after a change calls UiLayout::Rebuild.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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

  // Every setting that changes where children go, for the layout's change check.
  using Settings = std::array<float, 16>;
  virtual Settings CurrentSettings() const;
  // True (once) when the settings differ from the last check.
  bool SettingsChanged();
  // Every enabled group, in the order they were enabled.
  static std::vector<LayoutGroup*> Enabled();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Settings checked_{};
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
  Settings CurrentSettings() const override;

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
  Settings CurrentSettings() const override;
  // Columns and rows for n children.
  void GridShape(RectTransform& self, int n, int& columns, int& rows) const;
};

// The layout runs only when something changed since its last pass: a rect transform's
// setter, an element, group or canvas turned on or off, a change of parents or sibling
// order, a group's settings or a root canvas's size (the screen or its scaling). The UI
// module runs it at most once a frame, before drawing; pointer hits use the last layout.
namespace UiLayout {
namespace detail {
struct State {
  uint64_t rectEpoch = 1;       // rect inputs: cached rectangles older than this are stale
  uint64_t hierarchyEpoch = 1;  // parents and canvases: cached canvases older are stale
  uint64_t passes = 0;
  bool dirty = true;
};
inline State state;
}  // namespace detail

// Places every canvas's tree if anything changed: root canvases over the screen, layout
// groups (inner ones first when they fit their content), then every element's local
// position. Code that reads positions right after a change calls it.
void Rebuild();
// Lays out at the next Rebuild (an element, group or canvas turned on or off).
void MarkDirty();
// A rectangle's input changed: cached rectangles are stale and the layout is dirty.
void RectsChanged();
// Parents or canvases changed: cached canvases and rectangles are stale.
void HierarchyChanged();

inline bool IsDirty() { return detail::state.dirty; }
inline uint64_t RectEpoch() { return detail::state.rectEpoch; }
inline uint64_t HierarchyEpoch() { return detail::state.hierarchyEpoch; }
// Layout passes run so far.
inline uint64_t PassCount() { return detail::state.passes; }
}  // namespace UiLayout

}  // namespace engine
