// The desktop window: an SDL2 window whose renderer (hardware where present, software
// otherwise; vsync when the driver offers it) shows frames drawn by our rasterizer, so
// the window and the screenshots show the same pixels. Resizable; the frame follows the
// window's size.
#pragma once

#include <memory>
#include <string>

#include "engine/render/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlWindowBackend final : public RenderBackend {
 public:
  // Opens the window (SDL video must be initialised); nullptr with a message on failure.
  static std::unique_ptr<SdlWindowBackend> Open(const std::string& title, int width, int height, std::string& error);
  ~SdlWindowBackend() override;

  int width() const override;
  int height() const override;
  void Present(DrawList& frame) override;

  bool accelerated() const { return accelerated_; }
  bool vsync() const { return vsync_; }
  SDL_Window* window() const { return window_; }
  const Image& lastFrame() const { return image_; }

 private:
  SdlWindowBackend() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  bool accelerated_ = false, vsync_ = false;
  Image image_;
};

}  // namespace engine
