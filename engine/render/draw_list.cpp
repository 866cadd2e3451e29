/*
 * Records a frame as commands over shared vertex and index arrays. Each batch names its range by
 * first and count, in vertices for quads and in indices for triangles. Neighbouring batches of
 * equal state are merged into one command, and commands keep the order in which they were added.
 * Reset starts a frame, and SetClip applies to what is added after it.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

PixelRect PixelRect::Intersect(const PixelRect& o) const {
  PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  // Rectangles that miss each other would give reversed edges, such as x 20 to 10. Turning every
  // empty result into the same value lets clips compare equal.
  if (r.empty()) r = {};
  return r;
}

void DrawList::Reset(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  clip_ = {0, 0, width_, height_};
  commands_.clear();
  vertices_.clear();
  indices_.clear();
}

// Replaces the previous clip instead of narrowing it; only the frame bounds limit it.
void DrawList::SetClip(const PixelRect& clip) { clip_ = clip.Intersect({0, 0, width_, height_}); }

void DrawList::Clear(uint32_t color) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Clear;
  c.clearColor = color;
  c.clip = clip_;
  commands_.push_back(std::move(c));
}

// Only the last command may be extended, since joining an earlier one would change what is drawn
// over what. Textures match by pointer, not by content. The returned reference holds until
// commands_ grows.
DrawCommand& DrawList::Open(DrawCommand::Kind kind, const std::shared_ptr<const Image>& texture, bool repeat,
                            uint8_t flash) {
  if (!commands_.empty()) {
    DrawCommand& last = commands_.back();
    if (last.kind == kind && last.texture == texture && last.repeat == repeat && last.flash == flash &&
        last.clip == clip_)
      return last;
  }
  DrawCommand c;
  c.kind = kind;
  c.texture = texture;
  c.repeat = repeat;
  c.flash = flash;
  c.clip = clip_;
  c.first = static_cast<uint32_t>(kind == DrawCommand::Kind::Quads ? vertices_.size() : indices_.size());
  commands_.push_back(std::move(c));
  return commands_.back();
}

void DrawList::AddQuad(const DrawVertex (&corners)[4], const std::shared_ptr<const Image>& texture, bool repeat,
                       uint8_t flash) {
  if (clip_.empty()) return;
  // Quads keep their vertices contiguous per command, so a triangle batch in between
  // always opens a new command (Open compares the kind).
  DrawCommand& c = Open(DrawCommand::Kind::Quads, texture, repeat, flash);
  // A command's range must end where the array ends before more is appended: with first 8 and
  // count 4, the next vertex has to be number 12.
  if (c.first + c.count != vertices_.size()) {
    commands_.push_back(c);
    commands_.back().first = static_cast<uint32_t>(vertices_.size());
    commands_.back().count = 0;
  }
  vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
  // Goes through back() because a push_back above may have moved the commands and left c dangling.
  commands_.back().count += 4;
}

void DrawList::AddTriangles(const DrawVertex* vertices, size_t vertexCount, const uint32_t* indices,
                            size_t indexCount, const std::shared_ptr<const Image>& texture, bool repeat,
                            uint8_t flash) {
  if (clip_.empty() || vertexCount == 0 || indexCount < 3) return;
  DrawCommand& c = Open(DrawCommand::Kind::Triangles, texture, repeat, flash);
  if (c.first + c.count != indices_.size()) {
    commands_.push_back(c);
    commands_.back().first = static_cast<uint32_t>(indices_.size());
    commands_.back().count = 0;
  }
  // Callers number their vertices from 0, so indices are shifted by the vertices already stored:
  // with 8 present, index 2 becomes 10.
  uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  size_t added = 0;
  // One or two indices left over at the end are dropped; 7 indices make two triangles.
  for (size_t i = 0; i + 2 < indexCount; i += 3) {
    // A triangle with an index out of range is skipped whole, which keeps the indices in groups of
    // three and inside this batch's vertices.
    if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount) continue;
    indices_.push_back(base + indices[i]);
    indices_.push_back(base + indices[i + 1]);
    indices_.push_back(base + indices[i + 2]);
    added += 3;
  }
  commands_.back().count += static_cast<uint32_t>(added);
}

void DrawList::AddRect(Rect r, uint32_t color) {
  // The corners run around the rectangle from (x, y), with v 1 along r.y and v 0 along the
  // opposite edge.
  DrawVertex q[4] = {{{r.x, r.y}, {0, 1}, color},
                     {{r.x + r.width, r.y}, {1, 1}, color},
                     {{r.x + r.width, r.y + r.height}, {1, 0}, color},
                     {{r.x, r.y + r.height}, {0, 0}, color}};
  AddQuad(q, nullptr);
}

size_t DrawList::quadCount() const {
  size_t n = 0;
  for (auto& c : commands_)
    if (c.kind == DrawCommand::Kind::Quads) n += c.count / 4;
  return n;
}

size_t DrawList::triangleCount() const {
  size_t n = 0;
  for (auto& c : commands_)
    if (c.kind == DrawCommand::Kind::Triangles) n += c.count / 3;
  return n;
}

}  // namespace engine
