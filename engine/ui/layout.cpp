/*
 * Places UI elements in rows, columns and grids, and decides when that work runs. Changes set a
 * shared dirty flag, some also raising an epoch that makes cached values stale, and Rebuild
 * compares the public settings as well. A pass updates each root canvas, walks its tree bottom-up
 * so that fitting groups take their size from their children, then walks it top-down to arrange
 * children and write local positions. The second walk needs that order because a child's position
 * depends on its parent's final rectangle.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/enabled_list.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Inactive children and those without a RectTransform are left out, so they take neither a slot
// nor spacing.
void Children(RectTransform& self, std::vector<RectTransform*>& out) {
  out.clear();
  Transform& t = self.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& g = t.GetChild(i)->gameObject();
    if (!g.activeSelf()) continue;
    if (auto* rt = g.GetComponent<RectTransform>()) out.push_back(rt);
  }
}

// Pins a child's top-left corner at (x, -y) from the parent's top-left, with size s.
void Place(RectTransform& self, RectTransform& child, float x, float y, Vec2 s) {
  (void)self;
  // Both anchors meet at the parent's top-left corner, so their span is zero and sizeDelta is the
  // size itself.
  child.SetAnchors({0, 1});
  child.SetSizeDelta(s);
  Vec2 pivot = child.pivot();
  // The position is that of the pivot, so its distance from the corner is added. With x 10, y 20,
  // size 100 by 40 and a centred pivot this gives (60, -40).
  child.SetAnchoredPosition({x + pivot.x * s.x, -(y + (1 - pivot.y) * s.y)});
}

// Grows or shrinks an element along one axis keeping its top (vertical) or left edge.
void FitAxis(RectTransform& self, int axis, float want) {
  Rect before = self.rect();
  float have = axis == 0 ? before.width : before.height;
  // A difference under 0.01 counts as fitted; otherwise rounding could mark the layout dirty on
  // pass after pass.
  if (std::fabs(have - want) < 0.01f) return;
  self.SetSizeWithCurrentAnchors(axis, want);
  // Keep the top edge (vertical) or the left edge (horizontal) where it was.
  float d = want - have;
  Vec2 at = self.anchoredPosition();
  // Resizing happens around the pivot. Growing by 20 with a centred pivot pushes the left edge out
  // by 10, so the element moves right by 10; vertically it moves down by the share above the
  // pivot.
  if (axis == 0) at.x += d * self.pivot().x;
  else at.y -= d * (1 - self.pivot().y);
  self.SetAnchoredPosition(at);
}

}  // namespace

namespace {
EnabledList<LayoutGroup>& Groups() {
  static EnabledList<LayoutGroup> list;
  return list;
}
}  // namespace

void LayoutGroup::OnEnable() {
  Groups().Add(this);
  // Taking the current settings as checked keeps the next comparison from reporting them as a
  // change; the pass is requested below anyway.
  checked_ = CurrentSettings();
  UiLayout::MarkDirty();
}

void LayoutGroup::OnDisable() {
  Groups().Remove(this);
  UiLayout::MarkDirty();
}

std::vector<LayoutGroup*> LayoutGroup::Enabled() { return Groups().Live(); }

LayoutGroup::Settings LayoutGroup::CurrentSettings() const {
  return {padding.left, padding.right, padding.top, padding.bottom, childAlignment.x, childAlignment.y,
          fitContent ? 1.0f : 0.0f};
}

bool LayoutGroup::SettingsChanged() {
  Settings now = CurrentSettings();
  if (now == checked_) return false;
  checked_ = now;
  return true;
}

LayoutGroup::Settings LinearLayoutGroup::CurrentSettings() const {
  Settings s = LayoutGroup::CurrentSettings();
  // The base fills slots 0 to 6, so derived settings start at 7. Unused slots stay zero and
  // compare equal.
  s[7] = spacing;
  s[8] = controlChildWidth ? 1.0f : 0.0f;
  s[9] = controlChildHeight ? 1.0f : 0.0f;
  return s;
}

LayoutGroup::Settings GridLayoutGroup::CurrentSettings() const {
  Settings s = LayoutGroup::CurrentSettings();
  s[7] = cellSize.x;
  s[8] = cellSize.y;
  s[9] = spacing.x;
  s[10] = spacing.y;
  s[11] = static_cast<float>(constraint);
  s[12] = static_cast<float>(constraintCount);
  return s;
}

// Adds sizes and gaps along the axis and takes the largest child across it. A row of three
// children 50 wide with spacing 10 and padding 5 on both sides needs 150 + 20 + 10 = 180.
Vec2 LinearLayoutGroup::ContentSize(RectTransform& self) const {
  std::vector<RectTransform*> kids;
  Children(self, kids);
  float along = 0, across = 0;
  for (auto* k : kids) {
    Vec2 s = k->size();
    along += horizontal_ ? s.x : s.y;
    across = std::max(across, horizontal_ ? s.y : s.x);
  }
  if (kids.size() > 1) along += spacing * static_cast<float>(kids.size() - 1);
  return horizontal_ ? Vec2{along + padding.left + padding.right, across + padding.top + padding.bottom}
                     : Vec2{across + padding.left + padding.right, along + padding.top + padding.bottom};
}

void LinearLayoutGroup::Arrange(RectTransform& self) {
  // Fitting comes first because the rectangle read below must already have its new size.
  if (fitContent) FitAxis(self, horizontal_ ? 0 : 1, horizontal_ ? ContentSize(self).x : ContentSize(self).y);
  std::vector<RectTransform*> kids;
  Children(self, kids);
  Rect r = self.rect();
  float innerW = r.width - padding.left - padding.right;
  float innerH = r.height - padding.top - padding.bottom;
  Vec2 content = ContentSize(self);
  float usedAlong = horizontal_ ? content.x - padding.left - padding.right : content.y - padding.top - padding.bottom;
  float freeAlong = std::max(0.0f, (horizontal_ ? innerW : innerH) - usedAlong);
  // Alignment runs upwards but positions run down from the top, so the vertical share is flipped:
  // 1 starts at the top. With 60 free, 0.5 starts 30 in; content that overflows has no free space
  // and starts at the padding.
  float pos = (horizontal_ ? childAlignment.x : 1 - childAlignment.y) * freeAlong;
  for (auto* k : kids) {
    Vec2 s = k->size();
    // Control acts only across the group: a column sets widths and a row sets heights, while sizes
    // along the axis stay the children's own.
    if (controlChildWidth) s.x = horizontal_ ? s.x : innerW;
    if (controlChildHeight) s.y = horizontal_ ? innerH : s.y;
    if (horizontal_) {
      float y = (1 - childAlignment.y) * std::max(0.0f, innerH - s.y);
      Place(self, *k, padding.left + pos, padding.top + y, s);
      pos += s.x + spacing;
    } else {
      float x = childAlignment.x * std::max(0.0f, innerW - s.x);
      Place(self, *k, padding.left + x, padding.top + pos, s);
      pos += s.y + spacing;
    }
  }
}

void GridLayoutGroup::GridShape(RectTransform& self, int n, int& columns, int& rows) const {
  int count = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    columns = count;
    // Rounds up so a partly filled row counts: 7 children in 3 columns make 3 rows.
    rows = (n + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
    columns = (n + rows - 1) / rows;
  } else {
    float inner = self.rect().width - padding.left - padding.right;
    float step = cellSize.x + spacing.x;
    // The last column has no gap after it, so one spacing is added before dividing: an inner width
    // of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 keeps an
    // exact fit from losing a column to rounding.
    columns = step > 0 ? std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step))) : 1;
    rows = (n + columns - 1) / columns;
  }
  // Arrange divides by the column count, and a fixed row count with no children gives zero columns
  // above.
  columns = std::max(columns, 1);
  rows = std::max(rows, n > 0 ? 1 : 0);
}

Vec2 GridLayoutGroup::ContentSize(RectTransform& self) const {
  std::vector<RectTransform*> kids;
  Children(self, kids);
  int columns = 1, rows = 0;
  GridShape(self, static_cast<int>(kids.size()), columns, rows);
  // Columns that no child reaches are not counted, so two children in a five-column grid are
  // aligned as a block two cells wide.
  int usedColumns = std::min<int>(columns, static_cast<int>(kids.size()));
  float w = usedColumns * cellSize.x + std::max(0, usedColumns - 1) * spacing.x;
  float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  return {w + padding.left + padding.right, h + padding.top + padding.bottom};
}

void GridLayoutGroup::Arrange(RectTransform& self) {
  // Only the height is fitted; the width is an input, since a flexible grid derives its column
  // count from it.
  if (fitContent) FitAxis(self, 1, ContentSize(self).y);
  std::vector<RectTransform*> kids;
  Children(self, kids);
  int columns = 1, rows = 0;
  GridShape(self, static_cast<int>(kids.size()), columns, rows);
  Rect r = self.rect();
  Vec2 content = ContentSize(self);
  float freeX = std::max(0.0f, r.width - content.x);
  float freeY = std::max(0.0f, r.height - content.y);
  float x0 = padding.left + childAlignment.x * freeX;
  float y0 = padding.top + (1 - childAlignment.y) * freeY;
  for (size_t i = 0; i < kids.size(); ++i) {
    int c = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    if (constraint == Constraint::FixedRowCount) {
      // A fixed row count fills downwards first: with 2 rows, index 3 lands in row 1 of column 1.
      row = static_cast<int>(i) % rows;
      c = static_cast<int>(i) / rows;
    }
    Place(self, *kids[i], x0 + c * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize);
  }
}

namespace UiLayout {
namespace {

// Inner groups that fit their content first, so outer groups see their final sizes.
void FitBottomUp(GameObject& g) {
  if (!g.activeInHierarchy()) return;
  Transform& t = g.transform();
  for (int i = 0; i < t.childCount(); ++i) FitBottomUp(t.GetChild(i)->gameObject());
  if (auto* lg = g.GetComponent<LayoutGroup>(); lg && lg->enabled() && lg->fitContent)
    if (auto* rt = g.GetComponent<RectTransform>()) lg->Arrange(*rt);
}

void PlaceTopDown(GameObject& g) {
  if (!g.activeInHierarchy()) return;
  auto* rt = g.GetComponent<RectTransform>();
  if (rt) {
    // Arranging can resize and shift this element, so its own local position is written
    // afterwards. The children get theirs in the recursion below, from the anchors and offsets set
    // here.
    if (auto* lg = g.GetComponent<LayoutGroup>(); lg && lg->enabled()) lg->Arrange(*rt);
    rt->ApplyLayout();
  }
  Transform& t = g.transform();
  for (int i = 0; i < t.childCount(); ++i) PlaceTopDown(t.GetChild(i)->gameObject());
}

// Root canvases whose size changed and groups whose settings changed since the last
// check: their values are public fields, so they are compared rather than told.
bool SettingsChanged() {
  bool changed = false;
  for (Canvas* c : Canvas::Enabled())
    if (c->isRootCanvas() && c->ScaleChanged()) changed = true;
  // There is no early exit: each group's check also records its settings, and a skipped group
  // would report its change at the next Rebuild and cause another pass.
  for (LayoutGroup* g : LayoutGroup::Enabled())
    if (g->SettingsChanged()) changed = true;
  return changed;
}

}  // namespace

void MarkDirty() { detail::state.dirty = true; }

void RectsChanged() {
  ++detail::state.rectEpoch;
  MarkDirty();
}

void HierarchyChanged() {
  // The rectangle epoch moves as well, because a new parent means a new rectangle to measure
  // against.
  ++detail::state.hierarchyEpoch;
  RectsChanged();
}

void Rebuild() {
  if (SettingsChanged()) MarkDirty();
  if (!detail::state.dirty) return;
  // Changes the pass itself makes mark the layout again, so a layout that needs a
  // second pass to settle gets it at the next one.
  detail::state.dirty = false;
  ++detail::state.passes;
  for (Canvas* c : Canvas::Enabled()) {
    if (!c->isRootCanvas()) continue;
    c->UpdateRoot();
    FitBottomUp(c->gameObject());
    PlaceTopDown(c->gameObject());
  }
}

}  // namespace UiLayout

}  // namespace engine
