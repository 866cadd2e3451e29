/*
 * Keeps the screen size and the list of enabled cameras, and maps points between world, viewport
 * and screen. The conversions rest on three values worked out anew at each call: the pixel
 * rectangle, the effective half height and the view centre. Changes to a camera's public fields or
 * to the screen therefore count at once. View packs the same mapping into one matrix for drawing,
 * so it must stay in step with the point conversions.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace engine {
namespace {
int g_width = Screen::kDefaultWidth, g_height = Screen::kDefaultHeight;
// Holds plain pointers in the order of enabling; OnDisable has to take a camera out before it is
// destroyed.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cams;
  return cams;
}
uint64_t g_serial = 0;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
  g_width = std::max(1, width);
  g_height = std::max(1, height);
}
void Screen::Reset() { SetSize(kDefaultWidth, kDefaultHeight); }

void Camera::OnEnable() {
  // The serial only grows, so a camera that is enabled again moves behind others of equal depth.
  enableSerial_ = ++g_serial;
  Cameras().push_back(this);
}

void Camera::OnDisable() { std::erase(Cameras(), this); }

// Sorts a copy on each call, because depth is a public field that can change without notice.
std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out = Cameras();
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->enableSerial_ < b->enableSerial_;
  });
  return out;
}

// The name wins at any depth and even for a UI camera. Otherwise the first non-UI camera in sorted
// order is the one of lowest depth.
Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : allCameras()) {
    if (c->gameObject().name() == "Main Camera") return c;
    if (!best && !c->ui) best = c;
  }
  return best;
}

PixelRect Camera::pixelRect() const {
  float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
  // On a 1280x720 screen, rect {0, 0.5, 0.5, 0.5} gives x 0 to 640 and y 0 to 360, the top left
  // quarter.
  float x0 = Mathf::Clamp01(rect.x) * W, x1 = Mathf::Clamp01(rect.x + rect.width) * W;
  // Viewport rectangles count from the bottom; screen rows from the top.
  float y0 = (1 - Mathf::Clamp01(rect.y + rect.height)) * H, y1 = (1 - Mathf::Clamp01(rect.y)) * H;
  // Edges are rounded rather than sizes, so cameras sharing an edge leave no gap between them.
  return {Mathf::RoundToInt(x0), Mathf::RoundToInt(y0), Mathf::RoundToInt(x1), Mathf::RoundToInt(y1)};
}

float Camera::aspect() const {
  PixelRect r = pixelRect();
  return r.empty() ? 1.0f : static_cast<float>(r.x1 - r.x0) / static_cast<float>(r.y1 - r.y0);
}

// For a UI camera half the pixel height makes one unit one pixel: 720 rows give 360. The lower
// limits keep the divisors in the conversions above zero.
float Camera::effectiveOrthographicSize() const {
  if (ui) {
    PixelRect r = pixelRect();
    return std::max(0.5f, (r.y1 - r.y0) / 2.0f);
  }
  return std::max(1e-4f, orthographicSize);
}

Vec2 Camera::viewCenter() const {
  if (ui) {
    PixelRect r = pixelRect();
    return {(r.x1 - r.x0) / 2.0f, (r.y1 - r.y0) / 2.0f};
  }
  Vec3 p = transform().position();
  return {p.x, p.y};
}

// With size 5 and the camera at y 0, world y 2.5 gives 0.5 + 2.5 / 10 = 0.75.
Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
  float size = effectiveOrthographicSize();
  Vec2 c = viewCenter();
  return {0.5f + (w.x - c.x) / (2 * size * aspect()), 0.5f + (w.y - c.y) / (2 * size),
          w.z - transform().position().z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  float size = effectiveOrthographicSize();
  Vec2 c = viewCenter();
  return {c.x + (v.x - 0.5f) * 2 * size * aspect(), c.y + (v.y - 0.5f) * 2 * size, transform().position().z + v.z};
}

// Rows count downwards, so y is taken off the bottom edge: 0.75 in a rectangle of rows 0 to 720 is
// row 180.
Vec2 Camera::ViewportToScreenPoint(Vec2 v) const {
  PixelRect r = pixelRect();
  return {r.x0 + v.x * (r.x1 - r.x0), r.y1 - v.y * (r.y1 - r.y0)};
}

Vec2 Camera::ScreenToViewportPoint(Vec2 s) const {
  PixelRect r = pixelRect();
  // An empty rectangle counts as one pixel wide or high, which avoids dividing by zero.
  float w = static_cast<float>(std::max(1, r.x1 - r.x0)), h = static_cast<float>(std::max(1, r.y1 - r.y0));
  return {(s.x - r.x0) / w, (r.y1 - s.y) / h};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
  Vec3 v = WorldToViewportPoint(w);
  return ViewportToScreenPoint({v.x, v.y});
}

Vec3 Camera::ScreenToWorldPoint(Vec2 s, float z) const {
  Vec2 v = ScreenToViewportPoint(s);
  return ViewportToWorldPoint({v.x, v.y, z});
}

CameraView Camera::View() const {
  CameraView view;
  view.pixelRect = pixelRect();
  float size = effectiveOrthographicSize();
  float h = static_cast<float>(view.pixelRect.y1 - view.pixelRect.y0);
  float k = h / (2 * size);
  Vec2 c = viewCenter();
  float cx = (view.pixelRect.x0 + view.pixelRect.x1) / 2.0f, cy = (view.pixelRect.y0 + view.pixelRect.y1) / 2.0f;
  // The negative k flips y, and the offsets put the view centre at the rectangle's middle. For 720
  // rows and size 5, k is 72, and world y 2.5 lands on 360 - 180 = row 180, as in
  // WorldToScreenPoint.
  view.worldToPixel = {k, 0, 0, -k, cx - c.x * k, cy + c.y * k};
  view.pixelsPerUnit = k;
  float halfW = size * aspect();
  view.worldRect = Bounds::FromMinMax({c.x - halfW, c.y - size}, {c.x + halfW, c.y + size});
  return view;
}

}  // namespace engine
