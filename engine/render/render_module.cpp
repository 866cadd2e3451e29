/*
 * Turns the scene into one draw list per frame and hands it to the backend. OnRender takes the
 * screen size from the backend, lets BuildFrame fill the list if the backend wants one, presents
 * it, and then writes queued screenshots from the presented pixels. Within BuildFrame, DrawCamera
 * culls and sorts the enabled renderers for one camera, after which that camera's sources run;
 * overlays follow once the cameras are done. Camera sources and overlays share one list and one
 * token counter, so RemoveSource serves both.
 */
#include "engine/render/render_module.h"

#include <algorithm>
#include <tuple>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_backend.h"
#include "engine/render/sprites.h"
#include "engine/scene/game_object.h"
#include "engine/storage/filesystem.h"

namespace engine {
namespace {

// Draw order, most significant field first. The group fields lead, so the renderers of a group
// stay together and nothing outside it is drawn between them; the remaining fields order them
// within the group.
struct SortKey {
  int groupLayer, groupOrder;
  float groupZ;
  uint64_t groupSerial;
  int layer, order;
  float z;
  uint64_t serial;
  Renderer* renderer;

  // The two z values are swapped between the tuples to reverse their order. With all before them
  // equal, z 10 against z 2 compares 2 < 10, so the one at 10 comes first.
  bool operator<(const SortKey& o) const {
    // Larger z is farther from the camera and draws first.
    return std::tie(groupLayer, groupOrder, o.groupZ, groupSerial, layer, order, o.z, serial) <
           std::tie(o.groupLayer, o.groupOrder, groupZ, o.groupSerial, o.layer, o.order, z, o.serial);
  }
};

// Without a group, a renderer acts as its own group of one. The walk goes on to the root and each
// enabled group overwrites the last, which is how the outermost wins. The top bit in groupSerial
// puts groups after lone renderers when layer, order and z are equal.
SortKey KeyOf(Renderer* r) {
  float z = r->transform().position().z;
  SortKey k{r->sortingLayer(), r->sortingOrder, z, r->serial(), r->sortingLayer(), r->sortingOrder, z, r->serial(), r};
  // The outermost enabled group decides where the whole group draws.
  for (Transform* t = &r->transform(); t; t = t->parent()) {
    auto* g = t->gameObject().GetComponent<SortingGroup>();
    if (!g || !g->isActiveAndEnabled()) continue;
    k.groupLayer = g->sortingLayer();
    k.groupOrder = g->sortingOrder;
    k.groupZ = t->position().z;
    // Groups and renderers share one id space here: object indices of live objects.
    k.groupSerial = (1ull << 63) | g->id().index;
  }
  return k;
}

}  // namespace

// A null backend is replaced by NullBackend, here and in SetBackend, so the other methods can use
// backend_ without a test.
RenderModule::RenderModule(std::unique_ptr<RenderBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullBackend>()) {
  Screen::SetSize(backend_->width(), backend_->height());
}

RenderModule::~RenderModule() { Screen::Reset(); }

RenderModule* RenderModule::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<RenderModule>() : nullptr;
}

void RenderModule::SetBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
  Screen::SetSize(backend_->width(), backend_->height());
}

int RenderModule::AddCameraSource(Handle<Camera> camera, int order, CameraSource draw) {
  int token = nextToken_++;
  sources_.push_back({token, order, camera, std::move(draw), nullptr});
  return token;
}

int RenderModule::AddOverlay(int order, Overlay draw) {
  int token = nextToken_++;
  sources_.push_back({token, order, nullptr, nullptr, std::move(draw)});
  return token;
}

void RenderModule::RemoveSource(int token) {
  std::erase_if(sources_, [token](const Source& s) { return s.token == token; });
}

void RenderModule::OnFrameStart() { Screen::SetSize(backend_->width(), backend_->height()); }

// The size is read again because it may have changed since OnFrameStart. A backend that wants no
// list still gets Present, with a list that was reset but not filled.
void RenderModule::OnRender() {
  Screen::SetSize(backend_->width(), backend_->height());
  if (backend_->wantsDrawList()) {
    BuildFrame(frame_);
  } else {
    frame_.Reset(Screen::width(), Screen::height());
    stats_ = {};
  }
  backend_->Present(frame_);
  if (!captures_.empty()) WriteCaptures();
}

void RenderModule::CaptureScreenshot(const std::string& name) {
  if (!name.empty()) captures_.push_back(name);
}

const Image* RenderModule::LastFrame() {
  if (auto* offscreen = backendAs<OffscreenBackend>()) return &offscreen->Capture();
  if (auto* window = backendAs<SdlWindowBackend>()) return &window->lastFrame();
  return nullptr;
}

void RenderModule::WriteCaptures() {
  std::vector<std::string> names;
  // Taken out before the frame is checked, so requests that can't be written are dropped with one
  // warning instead of being tried again each frame.
  names.swap(captures_);
  const Image* frame = LastFrame();
  if (!frame || frame->empty()) {
    Log::Warning(Str("screenshot: this display keeps no pixels; ", names.size(), " capture(s) not written"));
    return;
  }
  for (const std::string& name : names) {
    std::string part = name + ".part";
    if (!frame->SavePng(Files::PathFor(part))) continue;
    if (IoResult moved = Files::Rename(part, name); !moved.ok) {
      Log::Error(Str("screenshot: cannot name the capture ", name, ": ", moved.message));
      Files::Delete(part);
    }
  }
}

void RenderModule::BuildFrame(DrawList& out) {
  out.Reset(Screen::width(), Screen::height());
  stats_ = {};
  out.Clear(PackRGBA(0, 0, 0, 255));
  // Sources sorted once; stable, so equal orders keep the order they were added.
  std::vector<const Source*> sorted;
  // These point into sources_, so a source or overlay must not add or remove sources while the
  // frame is being built.
  for (auto& s : sources_) sorted.push_back(&s);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Source* a, const Source* b) { return a->order < b->order; });

  for (Camera* cam : Camera::allCameras()) {
    DrawCamera(*cam, out);
    CameraView view = cam->View();
    // Set again because the renderers were given the list and may have changed its clip.
    out.SetClip(view.pixelRect);
    for (const Source* s : sorted)
      if (s->onCamera && s->camera.Get() == cam) s->onCamera(out, view);
  }
  // Without this, overlays would be clipped to the last camera's rectangle.
  out.SetClip({0, 0, out.width(), out.height()});
  for (const Source* s : sorted)
    if (s->overlay) s->overlay(out);
  stats_.quads = out.quadCount();
  stats_.triangles = out.triangleCount();
}

void RenderModule::DrawCamera(Camera& cam, DrawList& out) {
  ++stats_.cameras;
  CameraView view = cam.View();
  out.SetClip(view.pixelRect);
  if (cam.clearFlags == Camera::ClearFlags::SolidColor) out.Clear(PackColor(cam.backgroundColor.WithAlpha(1)));
  // Reused between cameras and frames to keep its capacity, hence the clear.
  thread_local std::vector<SortKey> keys;
  keys.clear();
  for (Renderer* r : Renderer::Enabled()) {
    // Layer 5 tests bit 32 of the mask; the & 31 keeps the shift within the 32-bit value.
    if (!(cam.cullingMask & (1u << (r->gameObject().layer() & 31)))) continue;
    if (!r->bounds().Intersects2D(view.worldRect)) continue;
    keys.push_back(KeyOf(r));
  }
  // Renderer::Enabled() has no lasting order, since OnDisable moves entries about. The serials at
  // the end of the key settle ties, so equal renderers don't swap places between frames.
  std::sort(keys.begin(), keys.end());
  DrawContext ctx{out, view};
  for (const SortKey& k : keys) k.renderer->Draw(ctx);
  stats_.renderersDrawn += static_cast<int>(keys.size());
}

}  // namespace engine
