/*
 * Rasterizes each draw list into an image in memory, copies that into one streaming texture and
 * stretches it over the window. The constructor is private, so an object comes from Open, which
 * hands it out only once both window and renderer exist. image_ and texture_ are kept between
 * calls to Present, and the texture is remade when the frame size changes or the last attempt to
 * make it failed.
 */
#include "engine/render/sdl_backend.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"
#include "engine/render/rasterizer.h"

namespace engine {

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::Open(const std::string& title, int width, int height,
                                                         std::string& error) {
  // An early return below destroys this half-built object, and its destructor releases whatever
  // was created so far.
  std::unique_ptr<SdlWindowBackend> b(new SdlWindowBackend());
  b->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!b->window_) {
    error = Str("cannot open a window: ", SDL_GetError());
    return nullptr;
  }
  b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!b->renderer_) {
    error = Str("cannot create a renderer: ", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(b->renderer_, &info) == 0) {
    b->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    b->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    Log::Info(Str("window: ", width, "x", height, ", renderer ", info.name, b->accelerated_ ? " (hardware)" : " (software)",
                  b->vsync_ ? ", vsync" : ""));
  }
  return b;
}

SdlWindowBackend::~SdlWindowBackend() {
  // SDL frees a renderer's textures along with it, so the texture has to go first, then the
  // renderer, then the window.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

int SdlWindowBackend::width() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w > 0 ? w : 1;
}

int SdlWindowBackend::height() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h > 0 ? h : 1;
}

void SdlWindowBackend::Present(DrawList& frame) {
  if (!renderer_ || frame.width() <= 0 || frame.height() <= 0) return;
  Rasterizer::Draw(frame, image_);
  // A failed creation leaves texture_ null, so the next call tries again even when the size is the
  // same.
  if (!texture_ || textureW_ != image_.width() || textureH_ != image_.height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    // RGBA32 is the byte order R, G, B, A whatever the machine's endianness: ours.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, image_.width(),
                                 image_.height());
    textureW_ = image_.width();
    textureH_ = image_.height();
    if (!texture_) {
      Log::Error(Str("window: cannot create the frame texture: ", SDL_GetError()));
      return;
    }
  }
  // The pitch is in bytes per row: a frame 640 pixels wide has 2560.
  SDL_UpdateTexture(texture_, nullptr, image_.data(), image_.width() * 4);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

}  // namespace engine
