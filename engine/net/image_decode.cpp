/*
 * Turns a compressed picture held in memory into RGBA pixels: stb_image first reads just the
 * header so the size can be judged, then decodes. SpriteFromImage wraps a finished image without
 * copying its pixels.
 */
#include "engine/net/image_decode.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace engine {

bool DecodeImage(const std::string& bytes, Image& out, std::string& error) {
  // stb_image takes the length as an int, so a larger size would be cut off in the cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "no picture data";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxDecodedSide || h > kMaxDecodedSide) {
    error = "the picture is too large";
    return false;
  }
  // The 4 forces four bytes per pixel whatever channels reports about the source.
  stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
  if (!pixels) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
    return false;
  }
  out.Resize(w, h);
  // stb gives R, G, B, A bytes per pixel, the layout Image keeps.
  std::memcpy(out.data(), pixels, static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

std::shared_ptr<const Sprite> SpriteFromImage(std::shared_ptr<const Image> image, const std::string& name) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->texture = std::move(image);
  s->pivot = {0.5f, 0.5f};
  s->pixelsPerUnit = 100;
  return s;
}

}  // namespace engine
