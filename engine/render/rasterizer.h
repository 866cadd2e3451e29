// Our software rasterizer: draws a DrawList into an Image. Used by the offscreen PNG
// backend and, through a streaming texture, by the window backend, so a screenshot and
// the window show the same pixels.
//
// Pixel centres are at half-integers; a pixel belongs to a shape when its centre lies
// inside, with half-open edges so that two triangles sharing an edge never both paint
// it. Textures are sampled nearest; colours blend source-over with straight alpha.
#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/image.h"

namespace engine {

class Rasterizer {
 public:
  // Draws every command of list into target, which is resized to the list's size.
  // Large frames are cut into stripes of rows drawn by the run's worker threads (see
  // stripe_workers.h); the pixels are those of one pass, whatever the workers.
  static void Draw(const DrawList& list, Image& target);
  // How many workers draw a frame (the calling thread is one), and a new number of them
  // (0: one per core the process may use, at most 8).
  static int workers();
  static void SetWorkers(int n);
};

}  // namespace engine
