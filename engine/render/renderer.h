// Renderer components: state only. A renderer says what to draw (sprite, mesh, line,
// particles ...), its tint, sorting layer and order and its material; the render module
// gathers the enabled ones each frame and a backend draws them. Bounds are world boxes
// and can be read in headless runs too.
//
// Drawing order: renderers sort by the outermost SortingGroup above them (its layer,
// order, then the group itself), then by their own sorting layer and order, then back
// to front by z (a larger z is farther away), then by the order they were enabled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/sprites.h"
#include "engine/scene/component.h"

namespace engine {

struct DrawContext {
  DrawList& list;
  const CameraView& view;
};

class Renderer : public Component {
 public:
  Renderer();

  Color color = Color::White();  // tint and alpha
  int sortingOrder = 0;

  const std::string& sortingLayerName() const { return SortingLayers::NameOf(sortingLayer_); }
  // Unknown names log a warning and keep "Default".
  void SetSortingLayerName(const std::string& name);
  int sortingLayer() const { return sortingLayer_; }

  // The material this renderer may share with others.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own material: copied from the shared one on first use when shared.
  Material& material();

  virtual Bounds bounds() const = 0;
  virtual void Draw(DrawContext& ctx) const = 0;

  uint64_t serial() const { return serial_; }
  // Every renderer that is active and enabled, in no particular order.
  static const std::vector<Renderer*>& Enabled();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Tint times the material colour, packed.
  uint32_t PackedTint(Color extra = Color::White()) const;
  uint8_t FlashByte() const;
  Bounds TransformedBox(Vec2 lo, Vec2 hi) const;

 private:
  int sortingLayer_;
  std::shared_ptr<Material> material_;
  uint64_t serial_ = 0;
  int enabledIndex_ = -1;
};

// Sorts every renderer below it as one unit.
class SortingGroup : public Component {
 public:
  int sortingOrder = 0;
  const std::string& sortingLayerName() const { return SortingLayers::NameOf(sortingLayer_); }
  void SetSortingLayerName(const std::string& name);
  int sortingLayer() const { return sortingLayer_; }

 private:
  int sortingLayer_ = SortingLayers::IndexOf("Default");
};

class SpriteRenderer : public Renderer {
 public:
  enum class DrawMode { Simple, Tiled };

  bool flipX = false, flipY = false;
  DrawMode drawMode = DrawMode::Simple;
  Vec2 size{1, 1};  // tiled: the area covered in world units

  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }
  // By name; an unknown name logs a warning and leaves no sprite.
  void SetSprite(const std::string& name) { sprite_ = Sprites::Get(name); }

  Bounds bounds() const override;
  void Draw(DrawContext& ctx) const override;

 private:
  void LocalBox(Vec2& lo, Vec2& hi) const;
  std::shared_ptr<const Sprite> sprite_;
};

// Geometry made at run time: vertices, texture coordinates, triangles and colours.
class Mesh {
 public:
  void Clear();
  void SetVertices(std::vector<Vec3> v);
  void SetUVs(std::vector<Vec2> uv) { uv_ = std::move(uv); }
  void SetColors(std::vector<Color> c) { colors_ = std::move(c); }
  // Indices outside the vertices are logged; their triangles are not drawn.
  void SetTriangles(std::vector<int> t);
  // The same from buffers the caller keeps, copied into the mesh's own storage: a mesh
  // refilled every frame allocates nothing once it has held as much.
  void AssignVertices(const std::vector<Vec3>& v);
  void AssignUVs(const std::vector<Vec2>& uv) { uv_ = uv; }
  void AssignTriangles(const std::vector<int>& t);

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<int>& triangles() const { return triangles_; }
  // In the mesh's own space.
  const Bounds& bounds() const { return bounds_; }

 private:
  void CheckTriangles() const;
  void UpdateBounds();  // from the vertices, then checks the triangles
  std::vector<Vec3> vertices_;
  std::vector<Vec2> uv_;
  std::vector<Color> colors_;
  std::vector<int> triangles_;
  Bounds bounds_;
};

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  // The mesh, made empty when there is none yet.
  Mesh& mesh();
};

class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  void Draw(DrawContext& ctx) const override;
};

}  // namespace engine
