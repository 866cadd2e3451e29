/*
 * Converts colours between floats and packed bytes, and keeps a pixel buffer that can be saved as
 * PNG. Resize sizes the buffer to width times height, and At, Set and SavePng index it on that
 * basis.
 */
#include "engine/render/image.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

uint32_t PackColor(const Color& c) {
  // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128. The clamp stops a channel from
  // spilling into its neighbour.
  auto b8 = [](float f) { return static_cast<uint32_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); };
  return PackRGBA(b8(c.r), b8(c.g), b8(c.b), b8(c.a));
}

Color UnpackColor(uint32_t p) {
  return Color::FromBytes(static_cast<uint8_t>(p & 0xFF), static_cast<uint8_t>((p >> 8) & 0xFF),
                          static_cast<uint8_t>((p >> 16) & 0xFF), static_cast<uint8_t>(p >> 24));
}

Image::Image(int width, int height, uint32_t fill) { Resize(width, height, fill); }

uint32_t Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Image::Set(int x, int y, uint32_t rgba) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = rgba;
}

void Image::Resize(int width, int height, uint32_t fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // Overwrites the old pixels too; nothing of the previous picture survives a resize.
  pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

void Image::Fill(uint32_t rgba) { std::fill(pixels_.begin(), pixels_.end(), rgba); }

bool Image::SavePng(const std::string& path) const {
  if (empty()) {
    Log::Error(Str("png: nothing to write to ", path, " (empty image)"));
    return false;
  }
  // The last argument is the row stride in bytes: rows are packed without padding.
  if (!stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
    Log::Error(Str("png: cannot write ", path));
    return false;
  }
  return true;
}

}  // namespace engine
