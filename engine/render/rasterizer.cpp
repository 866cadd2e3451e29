#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/stripe_workers.h"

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

#if defined(__SSE2__)
// x / 255 rounded, for x = a product of bytes plus 128, in 16-bit lanes: Mul8 and
// BlendOver's rounding, exact because no lane passes 65,535.
inline __m128i Div255(__m128i x) { return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8); }

// Two pixels of 16-bit channels: BlendOver of src over dst for each.
inline __m128i BlendOver2(__m128i dst, __m128i src) {
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
  __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  // Colour: src * a + dst * (255 - a); alpha: a + dst's alpha * (255 - a).
  __m128i colour = _mm_mullo_epi16(_mm_andnot_si128(alphaLanes, src), a);
  __m128i x = _mm_add_epi16(_mm_add_epi16(colour, _mm_mullo_epi16(dst, ia)), _mm_set1_epi16(128));
  return _mm_add_epi16(Div255(x), _mm_and_si128(alphaLanes, a));
}

// Four pixels: Modulate by tint (unless white), then BlendOver onto row[0..3].
inline void BlendOver4(uint32_t* row, __m128i src, uint32_t tint, bool white) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = _mm_unpacklo_epi8(src, zero), hi = _mm_unpackhi_epi8(src, zero);
  if (!white) {
    __m128i t = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
    lo = Div255(_mm_add_epi16(_mm_mullo_epi16(lo, t), _mm_set1_epi16(128)));
    hi = Div255(_mm_add_epi16(_mm_mullo_epi16(hi, t), _mm_set1_epi16(128)));
  }
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
  lo = BlendOver2(_mm_unpacklo_epi8(d, zero), lo);
  hi = BlendOver2(_mm_unpackhi_epi8(d, zero), hi);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(row), _mm_packus_epi16(lo, hi));
}
#endif

// Shades and blends the texels next() gives, in order, over row[a..b): what
// BlendOver(row[i], Shade(texel, ...)) does pixel by pixel, four pixels at a time where
// it can (a transparent texel leaves its pixel as it was either way).
template <typename Next>
inline void BlendSpan(uint32_t* row, int a, int b, Next next, uint32_t tint, bool white, uint32_t flash) {
  int i = a;
#if defined(__SSE2__)
  if (!flash)
    for (; i + 4 <= b; i += 4) {
      uint32_t t0 = next(), t1 = next(), t2 = next(), t3 = next();
      if (((t0 | t1 | t2 | t3) >> 24) == 0) continue;
      BlendOver4(row + i, _mm_setr_epi32(static_cast<int>(t0), static_cast<int>(t1), static_cast<int>(t2),
                                         static_cast<int>(t3)), tint, white);
    }
#endif
  for (; i < b; ++i) {
    uint32_t texel = next();
    if ((texel >> 24) == 0) continue;
    row[i] = BlendOver(row[i], Shade(texel, tint, white, flash));
  }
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
      else BlendSpan(row, a, b, [c] { return c; }, 0, true, 0);
      continue;
    }
    float s = s0 + sdx * a, t = t0 + tdx * a;
    float tx = texX(s, t), ty = texY(s, t);
    if (!cmd.repeat && tys == 0) {
      // Unrotated quads: one texture row per screen row.
      int iy = std::clamp(FastFloor(ty), 0, smp.h - 1);
      const uint32_t* trow = smp.pixels + static_cast<size_t>(iy) * smp.w;
      BlendSpan(row, a, b, [&] {
        uint32_t texel = trow[std::clamp(static_cast<int>(tx), 0, smp.w - 1)];
        tx += txs;
        return texel;
      }, tint, white, flash);
      continue;
    }
    if (!cmd.repeat) {
      // Inside the span s and t are in 0..1, so the texel is in range up to rounding.
      int wm = smp.w - 1, hm = smp.h - 1;
      BlendSpan(row, a, b, [&] {
        int ix = static_cast<int>(tx), iy = static_cast<int>(ty);
        ix = ix < 0 ? 0 : (ix > wm ? wm : ix);
        iy = iy < 0 ? 0 : (iy > hm ? hm : iy);
        tx += txs;
        ty += tys;
        return smp.pixels[iy * smp.w + ix];
      }, tint, white, flash);
      continue;
    }
    BlendSpan(row, a, b, [&] {
      uint32_t texel = smp.At(tx, ty);
      tx += txs;
      ty += tys;
      return texel;
    }, tint, white, flash);
  }
}

// A triangle's edge as a bound on x: x = ax + (y - ay) * invSlope.
struct TriangleEdge {
  float ax, ay;
  float invSlope;  // dx per dy
};

// For the four rows from y: the first pixel centre inside the left bounds (the largest
// of them) and the first beyond the right bounds (the smallest), as FirstCentre gives
// them row by row. Four rows at once with SSE2, which every x86-64 has; the same
// operations in the same order, so the same results.
inline void SpanBounds4(const TriangleEdge (&lefts)[2], const TriangleEdge (&rights)[2], int y, int (&firsts)[4],
                        int (&ends)[4]) {
#if defined(__SSE2__)
  const __m128 yc = _mm_add_ps(_mm_cvtepi32_ps(_mm_setr_epi32(y, y + 1, y + 2, y + 3)), _mm_set1_ps(0.5f));
  auto at = [&](const TriangleEdge& e) {
    return _mm_add_ps(_mm_set1_ps(e.ax), _mm_mul_ps(_mm_sub_ps(yc, _mm_set1_ps(e.ay)), _mm_set1_ps(e.invSlope)));
  };
  // maxps(b, a) is std::max(a, b) and minps(b, a) is std::min(a, b), NaN included.
  __m128 L = _mm_max_ps(at(lefts[1]), _mm_max_ps(at(lefts[0]), _mm_set1_ps(-1e30f)));
  __m128 R = _mm_min_ps(at(rights[1]), _mm_min_ps(at(rights[0]), _mm_set1_ps(1e30f)));
  auto firstCentre = [](__m128 v) {
    // std::clamp(v, -1e8, 1e8), then FastCeil(v - 0.5).
    v = _mm_min_ps(_mm_set1_ps(1e8f), _mm_max_ps(_mm_set1_ps(-1e8f), v));
    v = _mm_sub_ps(v, _mm_set1_ps(0.5f));
    __m128i i = _mm_cvttps_epi32(v);
    return _mm_sub_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(v, _mm_cvtepi32_ps(i))));
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(firsts), firstCentre(L));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ends), firstCentre(R));
#else
  for (int r = 0; r < 4; ++r) {
    float yc = (y + r) + 0.5f;
    auto at = [&](const TriangleEdge& e) { return e.ax + (yc - e.ay) * e.invSlope; };
    firsts[r] = FirstCentre(std::max(std::max(-1e30f, at(lefts[0])), at(lefts[1])));
    ends[r] = FirstCentre(std::min(std::min(1e30f, at(rights[0])), at(rights[1])));
  }
#endif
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

  // Each edge bounds x from the left or the right, depending on the winding. A side
  // has one or two edges; a missing second one is a bound that never binds.
  TriangleEdge lefts[2] = {{-1e30f, 0, 0}, {-1e30f, 0, 0}}, rights[2] = {{1e30f, 0, 0}, {1e30f, 0, 0}};
  int leftCount = 0, rightCount = 0;
  for (int k = 0; k < 3; ++k) {
    Vec2 a = p[k], b = p[(k + 1) % 3];
    float dy = b.y - a.y;
    if (dy == 0) continue;
    TriangleEdge e{a.x, a.y, (b.x - a.x) / dy};
    if (dy * det < 0) {
      if (leftCount < 2) lefts[leftCount++] = e;
    } else if (rightCount < 2) {
      rights[rightCount++] = e;
    }
  }

  auto rows = [&](auto textured, auto vary) {
    int firsts[4], ends[4];
    for (int y = y0; y < y1; ++y) {
      int r = (y - y0) & 3;
      if (r == 0) SpanBounds4(lefts, rights, y, firsts, ends);
      float yc = y + 0.5f;
      int xa = std::max(cx0, firsts[r]), xb = std::min(cx1, ends[r]);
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

// One primitive of a command: a quad's first vertex or a triangle's first index.
struct Primitive {
  uint32_t command;
  uint32_t first;
};

void DrawPrimitive(const DrawList& list, const Primitive& p, const PixelRect& band, Image& target) {
  const DrawCommand& cmd = list.commands()[p.command];
  PixelRect clip = cmd.clip.Intersect(band);
  if (clip.empty()) return;
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  switch (cmd.kind) {
    case DrawCommand::Kind::Clear: {
      // One row filled, the others copied from it (a copy runs far faster than a fill).
      uint32_t* first = target.Row(clip.y0) + clip.x0;
      std::fill(first, first + (clip.x1 - clip.x0), cmd.clearColor);
      for (int y = clip.y0 + 1; y < clip.y1; ++y)
        std::memcpy(target.Row(y) + clip.x0, first, sizeof(uint32_t) * static_cast<size_t>(clip.x1 - clip.x0));
      break;
    }
    case DrawCommand::Kind::Quads:
      DrawQuad(&v[p.first], cmd, clip, target);
      break;
    case DrawCommand::Kind::Triangles:
      DrawTriangle(v[idx[p.first]], v[idx[p.first + 1]], v[idx[p.first + 2]], cmd, clip, target);
      break;
  }
}

// Calls fn(primitive, y0, y1) for every primitive of the list in order, with the rows
// it may touch (conservative: a shape never paints outside them); primitives with
// out-of-range vertices or indices are left out, as drawing leaves them out.
template <bool kWithRows = true, typename F>
void ForEachPrimitive(const DrawList& list, int height, F fn) {
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  const auto& commands = list.commands();
  auto rows = [&](float lo, float hi, const PixelRect& clip, int& y0, int& y1) {
    y0 = std::max(0, clip.y0);
    y1 = std::min(height, clip.y1);
    if constexpr (!kWithRows) return true;
    // One row more on each side than the pixel centres inside; not finite: every row.
    if (std::isfinite(lo) && std::isfinite(hi)) {
      y0 = std::max(y0, static_cast<int>(std::max(-1e8f, std::floor(lo))) - 1);
      y1 = std::min(y1, static_cast<int>(std::min(1e8f, std::ceil(hi))) + 1);
    }
    return y0 < y1;
  };
  for (uint32_t c = 0; c < commands.size(); ++c) {
    const DrawCommand& cmd = commands[c];
    int y0, y1;
    switch (cmd.kind) {
      case DrawCommand::Kind::Clear:
        if (rows(0, static_cast<float>(height), cmd.clip, y0, y1)) fn(Primitive{c, 0}, y0, y1);
        break;
      case DrawCommand::Kind::Quads:
        for (uint32_t i = 0; i + 3 < cmd.count; i += 4) {
          uint32_t k = cmd.first + i;
          if (k + 3 >= v.size()) continue;
          float lo = std::min({v[k].position.y, v[k + 1].position.y, v[k + 2].position.y, v[k + 3].position.y});
          float hi = std::max({v[k].position.y, v[k + 1].position.y, v[k + 2].position.y, v[k + 3].position.y});
          if (rows(lo, hi, cmd.clip, y0, y1)) fn(Primitive{c, k}, y0, y1);
        }
        break;
      case DrawCommand::Kind::Triangles:
        for (uint32_t i = 0; i + 2 < cmd.count; i += 3) {
          uint32_t k = cmd.first + i;
          if (k + 2 >= idx.size()) break;
          uint32_t a = idx[k], b = idx[k + 1], d = idx[k + 2];
          if (a >= v.size() || b >= v.size() || d >= v.size()) continue;
          float lo = std::min({v[a].position.y, v[b].position.y, v[d].position.y});
          float hi = std::max({v[a].position.y, v[b].position.y, v[d].position.y});
          if (rows(lo, hi, cmd.clip, y0, y1)) fn(Primitive{c, k}, y0, y1);
        }
        break;
    }
  }
}

// The frame cut into stripes of rows, each with the primitives that touch it, in order.
// Each pixel belongs to one stripe and sees its primitives in list order, so stripes can
// be drawn in any order on any thread and give the pixels of a single pass.
struct Stripes {
  static constexpr int kRows = 32;
  int count = 0;
  std::vector<std::vector<Primitive>> bins;

  void Fill(const DrawList& list, int height) {
    count = (height + kRows - 1) / kRows;
    if (static_cast<int>(bins.size()) < count) bins.resize(static_cast<size_t>(count));
    for (auto& b : bins) b.clear();
    ForEachPrimitive(list, height, [&](Primitive p, int y0, int y1) {
      for (int s = y0 / kRows; s <= (y1 - 1) / kRows; ++s) bins[static_cast<size_t>(s)].push_back(p);
    });
  }
  void Draw(const DrawList& list, Image& target, int stripe) const {
    PixelRect band{0, stripe * kRows, target.width(), std::min(target.height(), (stripe + 1) * kRows)};
    for (const Primitive& p : bins[static_cast<size_t>(stripe)]) DrawPrimitive(list, p, band, target);
  }
};

}  // namespace

int Rasterizer::workers() { return StripeWorkers::Get().workers(); }
void Rasterizer::SetWorkers(int n) { StripeWorkers::Get().SetWorkers(n); }

void Rasterizer::Draw(const DrawList& list, Image& target) {
  if (target.width() != list.width() || target.height() != list.height())
    target.Resize(list.width(), list.height(), PackRGBA(0, 0, 0, 255));
  int h = target.height();
  PixelRect all{0, 0, target.width(), h};
  StripeWorkers& pool = StripeWorkers::Get();
  // Small frames, and a process with one core, draw in one pass on this thread.
  if (pool.workers() < 2 || static_cast<int64_t>(target.width()) * h < 200000) {
    ForEachPrimitive<false>(list, h, [&](Primitive p, int, int) { DrawPrimitive(list, p, all, target); });
    return;
  }
  // Kept between frames so the bins keep their memory. The workers reach this thread's
  // copy through the reference.
  thread_local Stripes scratch;
  Stripes& stripes = scratch;
  stripes.Fill(list, h);
  pool.Run(stripes.count, [&](int stripe) { stripes.Draw(list, target, stripe); });
}

}  // namespace engine
