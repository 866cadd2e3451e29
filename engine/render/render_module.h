// The render module: each frame, after the late per-frame step, it draws every camera
// in depth order (its clear, then its renderers sorted, then the draw sources attached
// to it), then the screen overlays, into one DrawList that its backend presents.
//
// The UI toolkit draws through sources: a source attached to a camera draws in that
// camera's pass after its renderers (with the camera's view for world-to-pixel); an
// overlay draws after every camera in screen pixels. Both come in rising order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"

namespace engine {

struct RenderStats {
  int cameras = 0;
  int renderersDrawn = 0;
  size_t quads = 0;
  size_t triangles = 0;
};

class RenderModule final : public EngineModule {
 public:
  explicit RenderModule(std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderModule() override;

  // The module of the current engine, or nullptr.
  static RenderModule* Current();

  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend& backend() { return *backend_; }
  template <typename T>
  T* backendAs() {
    return dynamic_cast<T*>(backend_.get());
  }

  using CameraSource = std::function<void(DrawList&, const CameraView&)>;
  using Overlay = std::function<void(DrawList&)>;
  int AddCameraSource(Handle<Camera> camera, int order, CameraSource draw);
  int AddOverlay(int order, Overlay draw);
  void RemoveSource(int token);

  // Builds this frame's draw list (what OnRender presents).
  void BuildFrame(DrawList& out);
  const RenderStats& lastStats() const { return stats_; }

  void OnFrameStart() override;
  void OnRender() override;

  // Writes the next presented frame as a PNG file of the data folder, after that frame's
  // rendering. The picture goes to name + ".part" first and takes its name once it is
  // whole, so a file under name is always complete. A backend without pixels (the
  // headless null backend) writes nothing, and the file never appears.
  void CaptureScreenshot(const std::string& name);
  // The last presented frame's pixels, or nullptr when the backend keeps none.
  const Image* LastFrame();

 private:
  struct Source {
    int token;
    int order;
    Handle<Camera> camera;  // empty: an overlay
    CameraSource onCamera;
    Overlay overlay;
  };
  void DrawCamera(Camera& camera, DrawList& out);

  std::unique_ptr<RenderBackend> backend_;
  std::vector<Source> sources_;
  int nextToken_ = 1;
  void WriteCaptures();
  DrawList frame_;
  RenderStats stats_;
  std::vector<std::string> captures_;
};

}  // namespace engine
