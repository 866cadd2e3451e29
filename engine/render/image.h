// An RGBA8 picture in memory: the textures the procedural art draws into and the frames
// the software rasterizer fills. Rows run top to bottom; a pixel is four bytes R, G, B, A
// (read as a little-endian uint32: A << 24 | B << 16 | G << 8 | R).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

inline constexpr uint32_t PackRGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return r | (g << 8) | (b << 16) | (a << 24);
}
uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t rgba);

class Image {
 public:
  Image() = default;
  Image(int width, int height, uint32_t fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  uint32_t* data() { return pixels_.data(); }
  const uint32_t* data() const { return pixels_.data(); }
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  // Out-of-range reads give transparent black; writes are ignored.
  uint32_t At(int x, int y) const;
  void Set(int x, int y, uint32_t rgba);
  Color ColorAt(int x, int y) const { return UnpackColor(At(x, y)); }

  void Resize(int width, int height, uint32_t fill = 0);
  void Fill(uint32_t rgba);

  // Writes a PNG file; false (logged) when the file cannot be written.
  bool SavePng(const std::string& path) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
  std::string name_;
};

// Source-over blend of a straight-alpha colour onto a pixel.
inline uint32_t BlendOver(uint32_t dst, uint32_t src) {
  uint32_t a = src >> 24;
  if (a == 255) return src;
  if (a == 0) return dst;
  uint32_t ia = 255 - a;
  uint32_t rb = (src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * ia + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t g = ((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * ia + 0x80u;
  g = ((g + (g >> 8)) >> 8) & 0xFFu;
  uint32_t da = dst >> 24;
  uint32_t t = da * ia + 0x80u;
  uint32_t oa = a + ((t + (t >> 8)) >> 8);
  return rb | (g << 8) | (oa << 24);
}

// a * b / 255, rounded, for bytes.
inline uint32_t Mul8(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 0x80u;
  return (t + (t >> 8)) >> 8;
}

// Each channel of a pixel times a tint (both RGBA).
inline uint32_t Modulate(uint32_t px, uint32_t tint) {
  return Mul8(px & 0xFF, tint & 0xFF) | (Mul8((px >> 8) & 0xFF, (tint >> 8) & 0xFF) << 8) |
         (Mul8((px >> 16) & 0xFF, (tint >> 16) & 0xFF) << 16) | (Mul8(px >> 24, tint >> 24) << 24);
}

// Moves the colour channels toward white by amount (0..255); alpha is kept.
inline uint32_t Flash(uint32_t px, uint32_t amount) {
  uint32_t r = px & 0xFF, g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF;
  r += Mul8(255 - r, amount);
  g += Mul8(255 - g, amount);
  b += Mul8(255 - b, amount);
  return r | (g << 8) | (b << 16) | (px & 0xFF000000u);
}

}  // namespace engine
