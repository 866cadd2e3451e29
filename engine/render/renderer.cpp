/*
 * Keeps the list of enabled renderers and turns sprites and meshes into draw list geometry.
 * Enabling a renderer adds it to a shared list and gives it a fresh serial, which the render
 * module uses to settle ties in draw order. For each camera the module asks a renderer for its
 * bounds, to cull it, and then calls Draw, which maps local points through the object's world
 * matrix and the camera's world-to-pixel matrix. Colour, material and flash amount are combined
 * here, so what reaches the list is already tinted.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {
// A function-local static is built on first use, so it is ready however early the first renderer
// is enabled.
std::vector<Renderer*>& EnabledList() {
  static std::vector<Renderer*> list;
  return list;
}
uint64_t g_rendererSerial = 0;

int LayerIndexOrWarn(const std::string& name, int fallback) {
  int i = SortingLayers::IndexOf(name);
  if (i < 0) {
    Log::Warning("render: unknown sorting layer '" + name + "'");
    return fallback;
  }
  return i;
}
}  // namespace

Renderer::Renderer() : sortingLayer_(SortingLayers::IndexOf("Default")), material_(std::make_shared<Material>()) {}

void Renderer::SetSortingLayerName(const std::string& name) {
  sortingLayer_ = LayerIndexOrWarn(name, SortingLayers::IndexOf("Default"));
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  material_ = m ? std::move(m) : std::make_shared<Material>();
}

// Copy on write: a material with another owner is cloned first, so changes through the result
// affect this renderer only. Any outside shared_ptr to it counts as an owner too.
Material& Renderer::material() {
  if (material_.use_count() > 1) material_ = std::make_shared<Material>(*material_);
  return *material_;
}

const std::vector<Renderer*>& Renderer::Enabled() { return EnabledList(); }

void Renderer::OnEnable() {
  // A new serial on each enabling, so a renderer switched off and on again draws after its equals.
  serial_ = ++g_rendererSerial;
  enabledIndex_ = static_cast<int>(EnabledList().size());
  EnabledList().push_back(this);
}

void Renderer::OnDisable() {
  auto& list = EnabledList();
  // Removes in constant time by moving the last entry into the gap: disabling A in [A, B, C] gives
  // [C, B], and C's index becomes 0. The test makes a repeated call harmless to the list. The
  // index is reset last because, when this is the last entry, the move writes it again.
  if (enabledIndex_ >= 0 && static_cast<size_t>(enabledIndex_) < list.size() && list[enabledIndex_] == this) {
    list[enabledIndex_] = list.back();
    list[enabledIndex_]->enabledIndex_ = enabledIndex_;
    list.pop_back();
  }
  enabledIndex_ = -1;
}

uint32_t Renderer::PackedTint(Color extra) const { return PackColor(color * material_->color * extra); }

uint8_t Renderer::FlashByte() const {
  // Clamped first, since converting an out-of-range float to a byte is undefined. The 0.5 rounds:
  // an amount of 0.5 gives 128.
  float f = Mathf::Clamp01(material_->GetFloat(Material::kFlashAmount));
  return static_cast<uint8_t>(f * 255 + 0.5f);
}

// All four corners are needed because rotation can make any of them the extreme one; a unit square
// turned by 45 degrees gets a box about 1.41 wide.
Bounds Renderer::TransformedBox(Vec2 lo, Vec2 hi) const {
  Affine2 m = transform().WorldMatrix();
  Vec2 c[4] = {m.Apply(lo), m.Apply({hi.x, lo.y}), m.Apply(hi), m.Apply({lo.x, hi.y})};
  Vec2 a = c[0], b = c[0];
  for (Vec2 p : c) {
    a = {std::min(a.x, p.x), std::min(a.y, p.y)};
    b = {std::max(b.x, p.x), std::max(b.y, p.y)};
  }
  return Bounds::FromMinMax(a, b, transform().position().z);
}

void SortingGroup::SetSortingLayerName(const std::string& name) {
  sortingLayer_ = LayerIndexOrWarn(name, SortingLayers::IndexOf("Default"));
}

// ---- SpriteRenderer ---------------------------------------------------------------

void SpriteRenderer::LocalBox(Vec2& lo, Vec2& hi) const {
  // Needs a sprite; both callers test for one first. A 2 by 1 sprite with its pivot at (0.5, 0.5)
  // spans (-1, -0.5) to (1, 0.5). After a flip lo may exceed hi: bounds() puts them back in order,
  // while Draw keeps them swapped, which is what mirrors the picture.
  Vec2 full = drawMode == DrawMode::Tiled ? size : sprite_->size();
  Vec2 pivot = sprite_->pivot;
  lo = {-pivot.x * full.x, -pivot.y * full.y};
  hi = {(1 - pivot.x) * full.x, (1 - pivot.y) * full.y};
  // Flipping mirrors the picture about the object's origin (the pivot).
  if (flipX) {
    lo.x = -lo.x;
    hi.x = -hi.x;
  }
  if (flipY) {
    lo.y = -lo.y;
    hi.y = -hi.y;
  }
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite_) return {transform().position(), {}};
  Vec2 lo, hi;
  LocalBox(lo, hi);
  return TransformedBox({std::min(lo.x, hi.x), std::min(lo.y, hi.y)}, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
}

void SpriteRenderer::Draw(DrawContext& ctx) const {
  if (!sprite_ || !sprite_->texture) return;
  Vec2 lo, hi;
  LocalBox(lo, hi);
  Vec2 uvMax{1, 1};
  if (drawMode == DrawMode::Tiled) {
    // The texture repeats once per sprite size: a 6 by 2 area with a 2 by 2 sprite gets uvMax (3,
    // 1). A sprite side of zero falls back to 1 to avoid dividing by it.
    Vec2 s = sprite_->size();
    uvMax = {s.x > 0 ? size.x / s.x : 1, s.y > 0 ? size.y / s.y : 1};
  }
  Affine2 m = ctx.view.worldToPixel * transform().WorldMatrix();
  uint32_t tint = PackedTint();
  // The top byte is alpha, so a fully transparent sprite adds no quad.
  if ((tint >> 24) == 0) return;
  DrawVertex q[4] = {{m.Apply({lo.x, hi.y}), {0, uvMax.y}, tint},
                     {m.Apply({hi.x, hi.y}), {uvMax.x, uvMax.y}, tint},
                     {m.Apply({hi.x, lo.y}), {uvMax.x, 0}, tint},
                     {m.Apply({lo.x, lo.y}), {0, 0}, tint}};
  ctx.list.AddQuad(q, sprite_->texture, drawMode == DrawMode::Tiled, FlashByte());
}

// ---- Mesh -------------------------------------------------------------------------

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
}

void Mesh::SetVertices(std::vector<Vec3> v) {
  vertices_ = std::move(v);
  UpdateBounds();
}

// Copies into the existing storage, so a mesh refilled each frame can reuse its memory;
// SetVertices takes over the caller's vector instead.
void Mesh::AssignVertices(const std::vector<Vec3>& v) {
  vertices_ = v;
  UpdateBounds();
}

void Mesh::AssignTriangles(const std::vector<int>& t) {
  triangles_ = t;
  CheckTriangles();
}

// Only x and y count. Triangles are checked again because a shorter vertex list can strand old
// indices; an empty list returns before that check.
void Mesh::UpdateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vec2 lo = vertices_[0], hi = vertices_[0];
  for (const Vec3& p : vertices_) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
  CheckTriangles();
}

void Mesh::SetTriangles(std::vector<int> t) {
  triangles_ = std::move(t);
  CheckTriangles();
}

// Only warns and changes nothing, and it stops at the first bad index so that a broken mesh logs
// one such line per call.
void Mesh::CheckTriangles() const {
  if (triangles_.size() % 3 != 0)
    Log::Warning(Str("mesh: ", triangles_.size(), " triangle indices is not a multiple of 3"));
  for (int i : triangles_)
    if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) {
      Log::Warning(Str("mesh: triangle index ", i, " is outside the ", vertices_.size(), " vertices"));
      return;
    }
}

// Creates the mesh on first use but, unlike Renderer::material(), never clones it: edits show in
// every filter sharing it.
Mesh& MeshFilter::mesh() {
  if (!sharedMesh) sharedMesh = std::make_shared<Mesh>();
  return *sharedMesh;
}

Bounds MeshRenderer::bounds() const {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices().empty()) return {transform().position(), {}};
  const Bounds& b = filter->sharedMesh->bounds();
  Vec3 lo = b.min(), hi = b.max();
  return TransformedBox(lo, hi);
}

void MeshRenderer::Draw(DrawContext& ctx) const {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  const Mesh& mesh = *filter->sharedMesh;
  const auto& verts = mesh.vertices();
  if (verts.empty() || mesh.triangles().size() < 3) return;
  // Reads the shared material, as material() could clone it and is not for drawing.
  const Material& mat = *sharedMaterial();
  Affine2 m = ctx.view.worldToPixel * transform().WorldMatrix();
  Color tint = color * mat.color;
  // Texture coordinates and colours count only when there is one per vertex. Otherwise each vertex
  // uses (0, 0) before scale and offset, or the plain tint.
  bool hasUv = mesh.uv().size() == verts.size();
  bool hasColors = mesh.colors().size() == verts.size();
  thread_local std::vector<DrawVertex> out;
  thread_local std::vector<uint32_t> idx;
  out.resize(verts.size());
  uint32_t packedTint = PackColor(tint);
  for (size_t i = 0; i < verts.size(); ++i) {
    // With scale 2 and offset 0.25, a coordinate of 0.5 becomes 1.25.
    Vec2 uv = hasUv ? mesh.uv()[i] : Vec2{};
    out[i] = {m.Apply(verts[i]),
              {uv.x * mat.mainTextureScale.x + mat.mainTextureOffset.x,
               uv.y * mat.mainTextureScale.y + mat.mainTextureOffset.y},
              hasColors ? PackColor(mesh.colors()[i] * tint) : packedTint};
  }
  idx.clear();
  // Every negative index becomes the largest 32-bit value instead of wrapping to various large
  // ones.
  for (int t : mesh.triangles()) idx.push_back(t < 0 ? UINT32_MAX : static_cast<uint32_t>(t));
  ctx.list.AddTriangles(out.data(), out.size(), idx.data(), idx.size(), mat.mainTexture, mat.repeat, FlashByte());
}

}  // namespace engine
