// The UI module: once a frame it lays out the canvases, routes the pointers to the UI
// and draws every canvas into the render module's frame.
//
// Pointer routing: a pointer hits the top-most raycast target under it (canvases in
// sorting order, inside a canvas the later sibling on top), skipping targets under a
// canvas group that does not block and parts outside their masks. The hit object and
// its parents get enter and exit; down, up, click and drag go to the nearest
// component that takes them. A press that turns into a drag of something else lets the
// pressed control go (it gets its up, and no click). Every pointer (each finger, the
// mouse) is routed on its own, so several controls can be held at once.
//
// The layout runs once a frame at most, before drawing, and only when something
// changed (see UiLayout); pointer hits use the last layout, with the targets as they
// are at the hit (a canvas group may have stopped blocking since the frame was drawn).
//
// Add it after the input module and the tween module and before the render module.
#pragma once

#include <map>
#include <vector>

#include "engine/engine.h"
#include "engine/render/draw_list.h"
#include "engine/scene/object.h"
#include "engine/ui/events.h"

namespace engine {

class Graphic;
class GameObject;
class Component;
struct PointerEvent;

class UiModule final : public EngineModule {
 public:
  // A fresh module starts the UI state afresh: language tables read again (with the
  // stored language), no focused field, the whole screen safe.
  UiModule();
  static UiModule* Current();

  float dragThreshold = 10;  // pixels a pressed pointer moves before a drag begins

  // The top-most raycast target at a screen point (y down), or nullptr.
  Graphic* Raycast(Vec2 screen);
  // Every graphic the canvases draw, back to front (as the last layout placed them).
  std::vector<Graphic*> DrawOrder();
  // Routes one pointer event (the input phase calls it for each of the frame's).
  void HandlePointer(const PointerEvent& e);
  // Draws every canvas into a list, in screen pixels.
  void DrawCanvases(DrawList& list);

  void OnInput() override;
  void OnRender() override;
  void OnShutdown() override;
  ~UiModule() override;

 private:
  struct Item {
    Graphic* graphic;
    PixelRect clip;
    float alpha;
    bool blocks;
    bool pixelPerfect;
  };
  struct PointerState {
    Vec2 position, pressPosition;
    std::vector<Handle<GameObject>> hovered;
    Handle<Component> press, click, drag;
    bool dragging = false;
    bool eligibleForClick = false;
  };
  void Collect();
  void CollectTree(GameObject& g, float alpha, PixelRect clip, bool blocks, bool pixelPerfect);
  void UpdateHover(PointerState& s, GameObject* hit, const UiPointerEvent& e);
  void Release(int id, PointerState& s, const UiPointerEvent& e, bool canceled, bool touch);

  std::vector<Item> items_;
  uint64_t collectedFrame_ = ~0ull;
  std::map<int, PointerState> pointers_;
  int overlayToken_ = 0;
};

}  // namespace engine
