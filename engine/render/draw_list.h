// What a backend draws in one frame: clears, textured quads and triangles in screen
// pixels (origin top-left, y down), each command clipped to a pixel rectangle.
//
// Texture coordinates run 0..1 with v upward (v = 1 is the top row of the texture), as
// meshes built at run time expect. The renderers, cameras and the UI toolkit fill the
// list; the null, offscreen and window backends consume it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

struct DrawVertex {
  Vec2 position;  // screen pixels
  Vec2 uv;
  uint32_t color = 0xFFFFFFFFu;  // packed RGBA, multiplies the texture
};

// Integer pixel rectangle [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  PixelRect Intersect(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

struct DrawCommand {
  enum class Kind : uint8_t { Clear, Quads, Triangles };
  Kind kind = Kind::Triangles;
  std::shared_ptr<const Image> texture;  // none: plain colour
  bool repeat = false;                   // texture coordinates wrap (tiled textures)
  uint8_t flash = 0;                     // toward white after tinting, 0..255
  uint32_t clearColor = 0;
  uint32_t first = 0, count = 0;         // quads: vertices (4 a quad); triangles: indices
  PixelRect clip;
};

class DrawList {
 public:
  void Reset(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // The clip every following command gets (intersected with the frame).
  void SetClip(const PixelRect& clip);
  const PixelRect& clip() const { return clip_; }

  void Clear(uint32_t color);
  // A parallelogram: corners in order p0, p1, p2, p3 with p2 = p1 + p3 - p0. The colour
  // of p0 tints the whole quad. Consecutive quads with the same texture share a command.
  void AddQuad(const DrawVertex (&corners)[4], const std::shared_ptr<const Image>& texture,
               bool repeat = false, uint8_t flash = 0);
  // Triangles with per-vertex colours; indices are relative to the given vertices and
  // out-of-range ones drop their triangle.
  void AddTriangles(const DrawVertex* vertices, size_t vertexCount, const uint32_t* indices,
                    size_t indexCount, const std::shared_ptr<const Image>& texture, bool repeat = false,
                    uint8_t flash = 0);
  // A solid rectangle in pixels (UI panels, debug).
  void AddRect(Rect pixels, uint32_t color);

  const std::vector<DrawCommand>& commands() const { return commands_; }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  size_t quadCount() const;
  size_t triangleCount() const;

 private:
  DrawCommand& Open(DrawCommand::Kind kind, const std::shared_ptr<const Image>& texture, bool repeat,
                    uint8_t flash);

  int width_ = 0, height_ = 0;
  PixelRect clip_;
  std::vector<DrawCommand> commands_;
  std::vector<DrawVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace engine
