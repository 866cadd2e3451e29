#include "engine/render/backend.h"

#include <algorithm>
#include <utility>

#include "engine/render/rasterizer.h"

namespace engine {

OffscreenBackend::OffscreenBackend(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  last_.Reset(width_, height_);
}

void OffscreenBackend::Present(DrawList& frame) {
  // Keep the list and draw it only when someone looks: headless runs with a screenshot
  // pay for one frame of rasterizing, not every frame.
  std::swap(last_, frame);
  dirty_ = true;
  ++frames_;
}

const Image& OffscreenBackend::Capture() {
  if (dirty_) {
    image_.Resize(last_.width(), last_.height(), PackRGBA(0, 0, 0, 255));
    Rasterizer::Draw(last_, image_);
    dirty_ = false;
  }
  return image_;
}

bool OffscreenBackend::SavePng(const std::string& path) { return Capture().SavePng(path); }

}  // namespace engine
