// Where a frame goes. The render module builds a DrawList each frame and hands it to
// one backend:
//   NullBackend       headless runs: draws nothing (bounds and cameras still work)
//   OffscreenBackend  draws with the software rasterizer into an image; PNG screenshots
//   SdlWindowBackend  a desktop window (sdl_backend.h)
#pragma once

#include <string>

#include "engine/render/draw_list.h"
#include "engine/render/image.h"

namespace engine {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // False when the backend would ignore the draw list, so the module need not build it.
  virtual bool wantsDrawList() const { return true; }
  // Takes the frame; the backend may swap the list's contents out.
  virtual void Present(DrawList& frame) = 0;
};

class NullBackend final : public RenderBackend {
 public:
  explicit NullBackend(int width = 1280, int height = 720) : width_(width), height_(height) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  bool wantsDrawList() const override { return false; }
  void Present(DrawList&) override { ++frames_; }
  int frames() const { return frames_; }

 private:
  int width_, height_;
  int frames_ = 0;
};

class OffscreenBackend final : public RenderBackend {
 public:
  OffscreenBackend(int width, int height);
  int width() const override { return width_; }
  int height() const override { return height_; }
  void Present(DrawList& frame) override;

  // The last presented frame's pixels, rasterized on first request.
  const Image& Capture();
  bool SavePng(const std::string& path);
  int frames() const { return frames_; }

 private:
  int width_, height_;
  DrawList last_;
  Image image_;
  bool dirty_ = true;
  int frames_ = 0;
};

}  // namespace engine
