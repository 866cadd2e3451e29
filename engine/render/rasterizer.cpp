#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

// floor and ceil without the library call (the baseline x86-64 target has no rounding
// instruction, and these run per pixel and per row).
inline int FastFloor(float v) {
  int i = static_cast<int>(v);
  return i - (v < static_cast<float>(i));
}
inline int FastCeil(float v) {
  int i = static_cast<int>(v);
  return i + (v > static_cast<float>(i));
}

struct Sampler {
  const uint32_t* pixels = nullptr;
  int w = 1, h = 1;
  bool repeat = false;
  bool pow2 = false;

  void Bind(const Image& img, bool wrap) {
    pixels = img.data();
    w = img.width();
    h = img.height();
    repeat = wrap;
    pow2 = (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
  }
  uint32_t At(float tx, float ty) const {
    int ix = FastFloor(tx), iy = FastFloor(ty);
    if (repeat) {
      if (pow2) {
        ix &= w - 1;
        iy &= h - 1;
      } else {
        ix %= w;
        if (ix < 0) ix += w;
        iy %= h;
        if (iy < 0) iy += h;
      }
    } else {
      ix = ix < 0 ? 0 : (ix >= w ? w - 1 : ix);
      iy = iy < 0 ? 0 : (iy >= h ? h - 1 : iy);
    }
    return pixels[static_cast<size_t>(iy) * w + ix];
  }
};

// First pixel index whose centre is at or beyond v: centres c = i + 0.5 with c >= v.
inline int FirstCentre(float v) {
  v = std::clamp(v, -1e8f, 1e8f);
  return FastCeil(v - 0.5f);
}

inline uint32_t Shade(uint32_t texel, uint32_t tint, bool white, uint32_t flash) {
  uint32_t p = white ? texel : Modulate(texel, tint);
  return flash ? Flash(p, flash) : p;
}

// Range of pixel offsets i >= 0 in [0, n) for which lo <= f0 + df * i < hi.
inline bool SpanOf(float f0, float df, float lo, float hi, int n, int& a, int& b) {
  if (df == 0) {
    if (f0 >= lo && f0 < hi) {
      a = 0;
      b = n;
      return true;
    }
    return false;
  }
  float i0 = (lo - f0) / df, i1 = (hi - f0) / df;
  if (df < 0) std::swap(i0, i1);
  // f at i is inside for i0 <= i < i1 (df > 0) or i0 < i <= i1 (df < 0); ceil covers both
  // closely enough at the pixel scale.
  a = i0 <= 0 ? 0 : (i0 >= n ? n : FastCeil(i0));
  b = i1 <= 0 ? 0 : (i1 >= n ? n : FastCeil(i1));
  return a < b;
}

void DrawQuad(const DrawVertex* q, const DrawCommand& cmd, const PixelRect& clip, Image& target) {
  Vec2 p0 = q[0].position, e1 = q[1].position - p0, e2 = q[3].position - p0;
  float det = e1.x * e2.y - e1.y * e2.x;
  if (std::fabs(det) < 1e-6f) return;
  float minX = std::min({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x});
  float maxX = std::max({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x});
  float minY = std::min({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y});
  float maxY = std::max({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y});
  int x0 = std::max(clip.x0, FirstCentre(minX)), x1 = std::min(clip.x1, FirstCentre(maxX));
  int y0 = std::max(clip.y0, FirstCentre(minY)), y1 = std::min(clip.y1, FirstCentre(maxY));
  if (x0 >= x1 || y0 >= y1) return;

  // s, t: the point's coordinates along e1 and e2, both in 0..1 inside the quad.
  float sdx = e2.y / det, sdy = -e2.x / det;
  float tdx = -e1.y / det, tdy = e1.x / det;

  Sampler smp;
  bool textured = cmd.texture && !cmd.texture->empty();
  if (textured) smp.Bind(*cmd.texture, cmd.repeat);
  // Texel coordinates as a function of s and t.
  Vec2 uv0 = q[0].uv, du = q[1].uv - uv0, dv = q[3].uv - uv0;
  float W = static_cast<float>(smp.w), H = static_cast<float>(smp.h);
  auto texX = [&](float s, float t) { return (uv0.x + du.x * s + dv.x * t) * W; };
  auto texY = [&](float s, float t) { return (1.0f - (uv0.y + du.y * s + dv.y * t)) * H; };
  float txs = (du.x * W) * sdx + (dv.x * W) * tdx;   // per pixel step in x
  float tys = (-du.y * H) * sdx + (-dv.y * H) * tdx;

  uint32_t tint = q[0].color;
  bool white = tint == 0xFFFFFFFFu;
  uint32_t flash = cmd.flash;
  int n = x1 - x0;
  for (int y = y0; y < y1; ++y) {
    float px = x0 + 0.5f - p0.x, py = y + 0.5f - p0.y;
    float s0 = sdx * px + sdy * py, t0 = tdx * px + tdy * py;
    int a1, b1, a2, b2;
    if (!SpanOf(s0, sdx, 0.0f, 1.0f, n, a1, b1) || !SpanOf(t0, tdx, 0.0f, 1.0f, n, a2, b2)) continue;
    int a = std::max(a1, a2), b = std::min(b1, b2);
    if (a >= b) continue;
    uint32_t* row = target.Row(y) + x0;
    if (!textured) {
      uint32_t c = flash ? Flash(tint, flash) : tint;
      if ((c >> 24) == 255) std::fill(row + a, row + b, c);
      else
        for (int i = a; i < b; ++i) row[i] = BlendOver(row[i], c);
      continue;
    }
    float s = s0 + sdx * a, t = t0 + tdx * a;
    float tx = texX(s, t), ty = texY(s, t);
    if (!cmd.repeat && tys == 0) {
      // Unrotated quads: one texture row per screen row.
      int iy = std::clamp(FastFloor(ty), 0, smp.h - 1);
      const uint32_t* trow = smp.pixels + static_cast<size_t>(iy) * smp.w;
      for (int i = a; i < b; ++i, tx += txs) {
        int ix = std::clamp(static_cast<int>(tx), 0, smp.w - 1);
        uint32_t texel = trow[ix];
        if ((texel >> 24) == 0) continue;
        row[i] = BlendOver(row[i], Shade(texel, tint, white, flash));
      }
      continue;
    }
    if (!cmd.repeat) {
      // Inside the span s and t are in 0..1, so the texel is in range up to rounding.
      int wm = smp.w - 1, hm = smp.h - 1;
      for (int i = a; i < b; ++i, tx += txs, ty += tys) {
        int ix = static_cast<int>(tx), iy = static_cast<int>(ty);
        ix = ix < 0 ? 0 : (ix > wm ? wm : ix);
        iy = iy < 0 ? 0 : (iy > hm ? hm : iy);
        uint32_t texel = smp.pixels[iy * smp.w + ix];
        if ((texel >> 24) == 0) continue;
        row[i] = BlendOver(row[i], Shade(texel, tint, white, flash));
      }
      continue;
    }
    for (int i = a; i < b; ++i, tx += txs, ty += tys) {
      uint32_t texel = smp.At(tx, ty);
      if ((texel >> 24) == 0) continue;
      row[i] = BlendOver(row[i], Shade(texel, tint, white, flash));
    }
  }
}

struct Gradient3 {
  float dx, dy, v0;
};

void DrawTriangle(const DrawVertex& A, const DrawVertex& B, const DrawVertex& C, const DrawCommand& cmd,
                  const PixelRect& clip, Image& target) {
  Vec2 p[3] = {A.position, B.position, C.position};
  Vec2 d1 = p[1] - p[0], d2 = p[2] - p[0];
  float det = d1.x * d2.y - d2.x * d1.y;
  if (std::fabs(det) < 1e-6f || !std::isfinite(det)) return;
  float minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
  float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
  int y0 = std::max(clip.y0, FirstCentre(minY)), y1 = std::min(clip.y1, FirstCentre(maxY));
  int cx0 = std::max(clip.x0, FirstCentre(minX)), cx1 = std::min(clip.x1, FirstCentre(maxX));
  if (y0 >= y1 || cx0 >= cx1) return;

  auto grad = [&](float f0, float f1, float f2) {
    return Gradient3{((f1 - f0) * d2.y - (f2 - f0) * d1.y) / det, ((f2 - f0) * d1.x - (f1 - f0) * d2.x) / det, f0};
  };
  auto at = [&](const Gradient3& g, float x, float y) { return g.v0 + g.dx * (x - p[0].x) + g.dy * (y - p[0].y); };

  Sampler smp;
  bool textured = cmd.texture && !cmd.texture->empty();
  if (textured) smp.Bind(*cmd.texture, cmd.repeat);
  float W = static_cast<float>(smp.w), H = static_cast<float>(smp.h);
  Gradient3 gu = grad(A.uv.x * W, B.uv.x * W, C.uv.x * W);
  Gradient3 gv = grad((1 - A.uv.y) * H, (1 - B.uv.y) * H, (1 - C.uv.y) * H);
  bool vary = !(A.color == B.color && B.color == C.color);
  Gradient3 gc[4];
  if (vary)
    for (int k = 0; k < 4; ++k) {
      int sh = 8 * k;
      gc[k] = grad(static_cast<float>((A.color >> sh) & 0xFF), static_cast<float>((B.color >> sh) & 0xFF),
                   static_cast<float>((C.color >> sh) & 0xFF));
    }
  uint32_t tint = A.color;
  uint32_t flash = cmd.flash;

  // Each edge bounds x from the left or the right, depending on the winding.
  struct Edge {
    Vec2 a;
    float invSlope;  // dx per dy
    bool left;
  };
  Edge edges[3];
  int edgeCount = 0;
  for (int k = 0; k < 3; ++k) {
    Vec2 a = p[k], b = p[(k + 1) % 3];
    float dy = b.y - a.y;
    if (dy == 0) continue;
    edges[edgeCount++] = {a, (b.x - a.x) / dy, dy * det < 0};
  }

  auto rows = [&](auto textured, auto vary) {
    for (int y = y0; y < y1; ++y) {
      float yc = y + 0.5f;
      float L = -1e30f, R = 1e30f;
      for (int k = 0; k < edgeCount; ++k) {
        float x = edges[k].a.x + (yc - edges[k].a.y) * edges[k].invSlope;
        if (edges[k].left) L = std::max(L, x);
        else R = std::min(R, x);
      }
      int xa = std::max(cx0, FirstCentre(L)), xb = std::min(cx1, FirstCentre(R));
      if (xa >= xb) continue;
      uint32_t* row = target.Row(y);
      float xc = xa + 0.5f;
      float tx = 0, ty = 0;
      if constexpr (decltype(textured)::value) {
        tx = at(gu, xc, yc);
        ty = at(gv, xc, yc);
      }
      float ch[4] = {0, 0, 0, 0};
      if constexpr (decltype(vary)::value)
        for (int k = 0; k < 4; ++k) ch[k] = at(gc[k], xc, yc) + 0.5f;
      for (int x = xa; x < xb; ++x) {
        uint32_t c = tint;
        if constexpr (decltype(vary)::value) {
          auto b8 = [](float f) { return static_cast<uint32_t>(f < 0 ? 0 : (f > 255 ? 255 : f)); };
          c = PackRGBA(b8(ch[0]), b8(ch[1]), b8(ch[2]), b8(ch[3]));
          for (int k = 0; k < 4; ++k) ch[k] += gc[k].dx;
        }
        uint32_t px = c;
        if constexpr (decltype(textured)::value) {
          uint32_t texel = smp.At(tx, ty);
          tx += gu.dx;
          ty += gv.dx;
          px = c == 0xFFFFFFFFu ? texel : Modulate(texel, c);
        }
        if (flash) px = Flash(px, flash);
        row[x] = BlendOver(row[x], px);
      }
    }
  };
  using T = std::true_type;
  using F = std::false_type;
  if (textured) vary ? rows(T{}, T{}) : rows(T{}, F{});
  else vary ? rows(F{}, T{}) : rows(F{}, F{});
}

// Draws every command into the rows [y0, y1) only.
void DrawBand(const DrawList& list, Image& target, int y0, int y1) {
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  PixelRect band{0, y0, target.width(), y1};
  for (const DrawCommand& cmd : list.commands()) {
    PixelRect clip = cmd.clip.Intersect(band);
    if (clip.empty()) continue;
    switch (cmd.kind) {
      case DrawCommand::Kind::Clear:
        for (int y = clip.y0; y < clip.y1; ++y) std::fill(target.Row(y) + clip.x0, target.Row(y) + clip.x1, cmd.clearColor);
        break;
      case DrawCommand::Kind::Quads:
        for (uint32_t i = 0; i + 3 < cmd.count; i += 4)
          if (cmd.first + i + 3 < v.size()) DrawQuad(&v[cmd.first + i], cmd, clip, target);
        break;
      case DrawCommand::Kind::Triangles:
        for (uint32_t i = 0; i + 2 < cmd.count; i += 3) {
          size_t k = cmd.first + i;
          if (k + 2 >= idx.size()) break;
          uint32_t a = idx[k], b = idx[k + 1], c = idx[k + 2];
          if (a < v.size() && b < v.size() && c < v.size()) DrawTriangle(v[a], v[b], v[c], cmd, clip, target);
        }
        break;
    }
  }
}

}  // namespace

void Rasterizer::Draw(const DrawList& list, Image& target) {
  if (target.width() != list.width() || target.height() != list.height())
    target.Resize(list.width(), list.height(), PackRGBA(0, 0, 0, 255));
  // Large frames are split into stripes of rows drawn in parallel, dealt out in turn so
  // that a busy part of the screen (the ground) is shared. Each pixel belongs to one
  // stripe and sees the commands in order, so the result is that of a single pass.
  constexpr int kStripe = 32;
  int h = target.height();
  int stripes = (h + kStripe - 1) / kStripe;
  int threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  threads = std::min(threads, stripes);
  auto work = [&](int first) {
    for (int s = first; s < stripes; s += threads) DrawBand(list, target, s * kStripe, std::min(h, (s + 1) * kStripe));
  };
  if (static_cast<int64_t>(target.width()) * h < 200000 || threads < 2) {
    DrawBand(list, target, 0, h);
    return;
  }
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) workers.emplace_back(work, t);
  work(0);
  for (auto& w : workers) w.join();
}

}  // namespace engine
