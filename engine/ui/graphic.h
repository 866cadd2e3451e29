// Things a canvas draws: the Graphic base (colour, pointer target) and UiImage (a sprite
// or a plain rectangle, with horizontal, vertical and radial fill).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprites.h"
#include "engine/scene/component.h"

namespace engine {

class RectTransform;

// What a graphic draws with: the frame's list, the alpha of the canvas groups above
// it, the clip of the masks above it.
struct UiDrawContext {
  DrawList& list;
  float screenHeight = 0;
  float alpha = 1;
  PixelRect clip;
  bool pixelPerfect = false;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  // The look a button puts on it, on top of its colour.
  Color stateTint = Color::White();
  // Pointers stop at it (the top-most target under a pointer takes the press).
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  void SetAlpha(float a) { color.a = a; }
  float alpha() const { return color.a; }
  virtual void Draw(UiDrawContext& ctx) const = 0;

 protected:
  void Awake() override;
  // Adds a polygon given in the element's own space (a convex fan around point 0) with
  // texture coordinates per point.
  void AddPolygon(UiDrawContext& ctx, const std::vector<Vec2>& local, const std::vector<Vec2>& uv,
                  const std::shared_ptr<const Image>& texture, uint32_t packed) const;
  uint32_t PackedColor(const UiDrawContext& ctx, Color tint) const;
};

class UiImage : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: where the fill
  // starts: 0 bottom, 1 right, 2 top, 3 left.
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }
  // By name; an unknown name logs a warning and leaves no sprite.
  void SetSprite(const std::string& name);

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1 (a value of 1.3 shows a full bar, not more).
  void SetFillAmount(float v);

  // Sizes the element to the sprite's pixels.
  void SetNativeSize();

  // The filled part as a polygon in the element's space (empty when nothing shows),
  // with matching texture coordinates; what Draw draws.
  void FillGeometry(std::vector<Vec2>& points, std::vector<Vec2>& uv) const;
  void Draw(UiDrawContext& ctx) const override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  float fillAmount_ = 1;
};

}  // namespace engine
