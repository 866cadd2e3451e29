// Canvases, canvas groups, clipping masks and the screen's safe area.
//
// A root canvas (one with no canvas above it) covers the screen: its rectangle is the
// screen size divided by its scale, and its transform sits at the screen's centre with
// that scale, so everything below it is laid out in reference units. A nested canvas
// draws with its parent unless it overrides sorting; canvases with override sorting
// (and root canvases) draw in rising sorting order, then in the order they were
// enabled, and the one drawn last is the one on top for pointers.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  int sortingOrder = 0;
  bool overrideSorting = false;
  // Snaps drawn corners to whole pixels.
  bool pixelPerfect = false;
  ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;                 // ConstantPixelSize
  Vec2 referenceResolution{1280, 720};   // ScaleWithScreenSize
  float matchWidthOrHeight = 0.5f;       // 0 follows the width, 1 the height
  // The UI camera that turns canvas positions into viewport points (optional).
  Handle<Camera> worldCamera;

  Canvas();
  ~Canvas() override;

  bool isRootCanvas() const { return parentCanvas() == nullptr; }
  Canvas* rootCanvas();
  // The nearest canvas above this one's object, kept until the hierarchy changes.
  Canvas* parentCanvas() const;
  // Canvases that sort on their own (root or override sorting) decide where their
  // subtree draws; this is the order they use.
  bool sortsOnItsOwn() const { return isRootCanvas() || overrideSorting; }
  int effectiveSortingOrder() const;
  float EffectiveScale() const;
  // A root canvas's rectangle size in its own units (worked out again only when the
  // screen or the scaling settings change).
  Vec2 rootSize() const;
  // True (once) when the screen size or the scaling settings differ from the last
  // check (the layout asks each frame).
  bool ScaleChanged();
  // Places a root canvas over the screen (the UI module calls it each frame).
  void UpdateRoot();

  uint64_t serial() const { return serial_; }
  // Every enabled canvas, in the order they were enabled.
  static std::vector<Canvas*> Enabled();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnHierarchyChanged() override;

 private:
  struct ScaleInputs {
    static ScaleInputs Of(const Canvas& c);
    int width = -1, height = -1;
    ScaleMode mode = ScaleMode::ConstantPixelSize;
    float factor = 0, match = 0;
    Vec2 reference;
    bool operator==(const ScaleInputs&) const = default;
  };
  uint64_t serial_ = 0;
  mutable ScaleInputs scaleInputs_;
  mutable Vec2 rootSize_;
  ScaleInputs checkedScale_;
  mutable Canvas* parentCanvas_ = nullptr;
  mutable uint64_t parentEpoch_ = 0;
};

// One alpha, interactable and blocking switch over an element and everything below it.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Clips the drawing and the pointer hits of everything below it to its rectangle.
class RectMask : public Component {};

// What the canvas groups above an object (and on it) add up to.
namespace UiGroups {
float Alpha(const GameObject& g);
bool Interactable(const GameObject& g);
bool BlocksRaycasts(const GameObject& g);
}  // namespace UiGroups

// The part of the screen not covered by notches and rounded corners, in pixels with
// the origin at the bottom-left (as the platform reports it). The whole screen until
// the platform (or a test) sets one.
class SafeArea {
 public:
  static Rect Get();
  // Whether a reported area stands in for the whole screen.
  static bool IsSet();
  static void Set(Rect pixels);
  static void Reset();
};

// Sets its element's anchors to the safe area, as fractions of the canvas's pixel
// size, every frame.
class SafeAreaFitter : public Component {
 protected:
  void Update() override;
};

}  // namespace engine
