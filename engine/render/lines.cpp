/*
 * Turns paths into strips of triangles for lines, trails and lightning. Each Draw collects world
 * points, gives them widths and packed colours, and passes them to AddStrip, which widens the path
 * and adds it to the draw list. Trails record and expire their points in LateUpdate, while bolts
 * keep a seed that Update changes, so Draw itself alters no renderer state.
 */
#include "engine/render/lines.h"

#include <algorithm>
#include <set>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// The pad covers the strip's width around the path. No points give a default Bounds at the origin.
Bounds PointsBounds(const std::vector<Vec2>& pts, float pad, float z) {
  if (pts.empty()) return {};
  Vec2 lo = pts[0], hi = pts[0];
  for (Vec2 p : pts) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Bounds::FromMinMax(lo - Vec2{pad, pad}, hi + Vec2{pad, pad}, z);
}

}  // namespace

void AddStrip(DrawList& list, const Affine2& m, const std::vector<Vec2>& pts, const std::vector<float>& widths,
              const std::vector<uint32_t>& colors, uint8_t flash) {
  size_t n = pts.size();
  // A strip needs two points, and the three lists must run in parallel; otherwise nothing is
  // drawn.
  if (n < 2 || widths.size() != n || colors.size() != n) return;
  // Kept between calls to reuse their storage. The pointers handed to AddTriangles hold only until
  // the next strip on this thread.
  thread_local std::vector<DrawVertex> v;
  thread_local std::vector<uint32_t> idx;
  v.clear();
  idx.clear();
  for (size_t i = 0; i < n; ++i) {
    // The side direction at a point: the average of its segments' normals (a mitre
    // without the spikes of very sharp turns).
    Vec2 dir = (pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0]).Normalized();
    // The neighbours coincide, as at the middle of a path A, B, A, so there is no direction to
    // take; a fixed one keeps the strip's width from collapsing there.
    if (dir == Vec2{}) dir = {1, 0};
    Vec2 side{-dir.y, dir.x};
    Vec2 off = side * (widths[i] / 2);
    // Widening happens in world units before the matrix, so the width scales with the view.
    v.push_back({m.Apply(pts[i] + off), {0, 1}, colors[i]});
    v.push_back({m.Apply(pts[i] - off), {0, 0}, colors[i]});
  }
  // Point i owns vertices 2i and 2i + 1, and each segment becomes two triangles: segment 0 uses 0,
  // 2, 1 and 2, 3, 1. Three points make 6 vertices and 12 indices.
  for (uint32_t i = 0; i + 1 < n; ++i) {
    uint32_t a = 2 * i;
    idx.insert(idx.end(), {a, a + 2, a + 1, a + 2, a + 3, a + 1});
  }
  list.AddTriangles(v.data(), v.size(), idx.data(), idx.size(), nullptr, false, flash);
}

// ---- LineRenderer -----------------------------------------------------------------

void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) {
    Log::Warning(Str("line: position ", index, " is outside the ", positionCount(), " points"));
    return;
  }
  positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions_[static_cast<size_t>(index)];
}

std::vector<Vec2> LineRenderer::WorldPoints() const {
  std::vector<Vec2> out;
  out.reserve(positions_.size() + 1);
  Affine2 m = transform().WorldMatrix();
  for (const Vec3& p : positions_) out.push_back(useWorldSpace ? Vec2(p) : m.Apply(p));
  // Closing repeats the first point, so a triangle becomes 4 points. Two points are left open,
  // since closing them would only retrace the same segment.
  if (loop && out.size() > 2) out.push_back(out.front());
  return out;
}

Bounds LineRenderer::bounds() const {
  return PointsBounds(WorldPoints(), std::max(startWidth, endWidth) / 2, transform().position().z);
}

void LineRenderer::Draw(DrawContext& ctx) const {
  std::vector<Vec2> pts = WorldPoints();
  if (pts.size() < 2) return;
  std::vector<float> widths(pts.size());
  std::vector<uint32_t> colors(pts.size());
  Color tint = color * sharedMaterial()->color;
  for (size_t i = 0; i < pts.size(); ++i) {
    // Runs by point index, not by length: with 5 points the second gets 0.25 however far apart
    // they are. The early return above keeps the divisor from being zero.
    float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
    widths[i] = Mathf::Lerp(startWidth, endWidth, t);
    colors[i] = PackColor(Color::Lerp(startColor, endColor, t) * tint);
  }
  AddStrip(ctx.list, ctx.view.worldToPixel, pts, widths, colors, FlashByte());
}

// ---- TrailRenderer ----------------------------------------------------------------

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // Drops points from before the object was disabled, so the trail doesn't stretch from the old
  // place to the new one.
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  double now = Time::time();
  while (!points_.empty() && now - points_.front().time > time) points_.erase(points_.begin());
  // Comes after the expiry, so a trail that stops emitting still fades out.
  if (!emitting) return;
  Vec2 p = transform().position();
  // An object at rest adds nothing until its last point expires; then the list is empty and one
  // fresh point is recorded.
  if (points_.empty() || Vec2::Distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

Bounds TrailRenderer::bounds() const {
  std::vector<Vec2> pts;
  for (auto& p : points_) pts.push_back(p.position);
  // The live position counts too, since Draw joins the trail to the object while it emits.
  pts.push_back(transform().position());
  return PointsBounds(pts, std::max(startWidth, endWidth) / 2, transform().position().z);
}

void TrailRenderer::Draw(DrawContext& ctx) const {
  // The check on time also protects the division by it below.
  if (points_.empty() || time <= 0) return;
  double now = Time::time();
  std::vector<Vec2> pts;
  std::vector<float> widths;
  std::vector<uint32_t> colors;
  Color tint = color * sharedMaterial()->color;
  // Age runs from 0 at the object to 1 at the tail. With time = 0.5, a point 0.2 s old has age
  // 0.4, and its width goes from 0.2 toward 0 as far as 0.12.
  auto add = [&](Vec2 p, double t) {
    float age = Mathf::Clamp01(static_cast<float>((now - t) / time));
    pts.push_back(p);
    widths.push_back(Mathf::Lerp(startWidth, endWidth, age));
    colors.push_back(PackColor(colorOverTrail.Evaluate(age) * tint));
  };
  for (auto& p : points_) add(p.position, p.time);
  // Added last with age 0, because the points run oldest first. It fills the gap between the last
  // recorded point and the object.
  if (emitting) add(transform().position(), now);
  AddStrip(ctx.list, ctx.view.worldToPixel, pts, widths, colors, FlashByte());
}

// ---- LightningBolt ----------------------------------------------------------------

void LightningBolt::Awake() { seed_ = id().index * 2654435761u + 1; }

void LightningBolt::Update() {
  sinceRefresh_ += Time::deltaTime();
  if (sinceRefresh_ >= refreshInterval) {
    // Starts again from zero instead of carrying the excess over, so a long frame gives one new
    // shape, not several.
    sinceRefresh_ = 0;
    seed_ = seed_ * 1664525u + 1013904223u;
  }
}

// Hashes the seed and both indices to a value in -1..1. Equal inputs give equal results, so the
// bolt keeps its shape between refreshes although Draw rebuilds it each time.
float LightningBolt::Noise(uint32_t segment, uint32_t kink) const {
  uint32_t h = seed_ ^ (segment * 0x9E3779B9u) ^ (kink * 0x85EBCA6Bu);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // 24 bits fit a float exactly, so both ends of the range can be reached.
  return (h & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2 - 1;
}

std::vector<Vec2> LightningBolt::LivePoints() const {
  std::vector<Vec2> out;
  for (const auto& h : points_)
    if (GameObject* g = h.Get()) out.push_back(g->transform().position());
  return out;
}

Bounds LightningBolt::bounds() const {
  // A kink moves sideways by up to jitter and the glow adds half its width, so this pad leaves
  // some room.
  return PointsBounds(LivePoints(), jitter + glowWidth, transform().position().z);
}

void LightningBolt::Draw(DrawContext& ctx) const {
  std::vector<Vec2> pts = LivePoints();
  if (pts.size() < 2) return;
  Color tint = color * sharedMaterial()->color;
  // The glow takes only the tint's alpha: it fades with the bolt but keeps its own colour.
  uint32_t core = PackColor(tint), glow = PackColor(glowColor * Color(1, 1, 1, tint.a));
  // A path that returns to the same stretch (gun, target, gun, target ...) draws each
  // stretch once.
  std::set<std::pair<std::pair<float, float>, std::pair<float, float>>> drawn;
  for (size_t s = 0; s + 1 < pts.size(); ++s) {
    Vec2 a = pts[s], b = pts[s + 1];
    float len = Vec2::Distance(a, b);
    // Also keeps the division by len below from dividing by nearly zero.
    if (len < 1e-4f) continue;
    if (!drawn.insert({{a.x, a.y}, {b.x, b.y}}).second) continue;
    // A stretch of 3.2 units with segmentLength 0.6 gives 5 pieces. The floor of 0.05 guards
    // against a zero length, and the cap of 256 limits the vertices of a long stretch.
    int kinks = std::clamp(static_cast<int>(len / std::max(0.05f, segmentLength)), 1, 256);
    Vec2 dir = (b - a) / len, side{-dir.y, dir.x};
    std::vector<Vec2> bolt;
    for (int k = 0; k <= kinks; ++k) {
      float t = static_cast<float>(k) / kinks;
      // The ends stay unshifted so that neighbouring stretches meet at the objects.
      float off = (k == 0 || k == kinks) ? 0 : Noise(static_cast<uint32_t>(s), static_cast<uint32_t>(k)) * jitter;
      bolt.push_back(a + (b - a) * t + side * off);
    }
    // The wide glow goes in first so that the core lies over it.
    AddStrip(ctx.list, ctx.view.worldToPixel, bolt, std::vector<float>(bolt.size(), glowWidth),
             std::vector<uint32_t>(bolt.size(), glow), FlashByte());
    AddStrip(ctx.list, ctx.view.worldToPixel, bolt, std::vector<float>(bolt.size(), width),
             std::vector<uint32_t>(bolt.size(), core), FlashByte());
  }
}

}  // namespace engine
