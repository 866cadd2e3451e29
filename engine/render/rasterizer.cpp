#include "engine/render/rasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Sampler {
  const uint32_t* pixels = nullptr;
  int w = 1, h = 1;
  bool repeat = false;

  uint32_t At(float tx, float ty) const {
    int ix = static_cast<int>(std::floor(tx));
    int iy = static_cast<int>(std::floor(ty));
    if (repeat) {
      ix %= w;
      if (ix < 0) ix += w;
      iy %= h;
      if (iy < 0) iy += h;
    } else {
      ix = ix < 0 ? 0 : (ix >= w ? w - 1 : ix);
      iy = iy < 0 ? 0 : (iy >= h ? h - 1 : iy);
    }
    return pixels[static_cast<size_t>(iy) * w + ix];
  }
};

// First pixel index whose centre is at or beyond v: centres c = i + 0.5 with c >= v.
inline int FirstCentre(float v) { return static_cast<int>(std::ceil(v - 0.5f)); }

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
  a = std::max(0, static_cast<int>(std::ceil(i0)));
  b = std::min(n, static_cast<int>(std::ceil(i1)));
  return a < b;
}

void DrawQuad(const DrawVertex* q, const DrawCommand& cmd, Image& target) {
  Vec2 p0 = q[0].position, e1 = q[1].position - p0, e2 = q[3].position - p0;
  float det = e1.x * e2.y - e1.y * e2.x;
  if (std::fabs(det) < 1e-6f) return;
  float minX = std::min({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x});
  float maxX = std::max({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x});
  float minY = std::min({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y});
  float maxY = std::max({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y});
  int x0 = std::max(cmd.clip.x0, FirstCentre(minX)), x1 = std::min(cmd.clip.x1, FirstCentre(maxX));
  int y0 = std::max(cmd.clip.y0, FirstCentre(minY)), y1 = std::min(cmd.clip.y1, FirstCentre(maxY));
  if (x0 >= x1 || y0 >= y1) return;

  // s, t: the point's coordinates along e1 and e2, both in 0..1 inside the quad.
  float sdx = e2.y / det, sdy = -e2.x / det;
  float tdx = -e1.y / det, tdy = e1.x / det;

  Sampler smp;
  bool textured = cmd.texture && !cmd.texture->empty();
  if (textured) {
    smp.pixels = cmd.texture->data();
    smp.w = cmd.texture->width();
    smp.h = cmd.texture->height();
    smp.repeat = cmd.repeat;
  }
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
      int iy = std::clamp(static_cast<int>(std::floor(ty)), 0, smp.h - 1);
      const uint32_t* trow = smp.pixels + static_cast<size_t>(iy) * smp.w;
      for (int i = a; i < b; ++i, tx += txs) {
        int ix = std::clamp(static_cast<int>(tx), 0, smp.w - 1);
        uint32_t texel = trow[ix];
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
                  Image& target) {
  Vec2 p[3] = {A.position, B.position, C.position};
  Vec2 d1 = p[1] - p[0], d2 = p[2] - p[0];
  float det = d1.x * d2.y - d2.x * d1.y;
  if (std::fabs(det) < 1e-6f || !std::isfinite(det)) return;
  float minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
  float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
  int y0 = std::max(cmd.clip.y0, FirstCentre(minY)), y1 = std::min(cmd.clip.y1, FirstCentre(maxY));
  int cx0 = std::max(cmd.clip.x0, FirstCentre(minX)), cx1 = std::min(cmd.clip.x1, FirstCentre(maxX));
  if (y0 >= y1 || cx0 >= cx1) return;

  auto grad = [&](float f0, float f1, float f2) {
    return Gradient3{((f1 - f0) * d2.y - (f2 - f0) * d1.y) / det, ((f2 - f0) * d1.x - (f1 - f0) * d2.x) / det, f0};
  };
  auto at = [&](const Gradient3& g, float x, float y) { return g.v0 + g.dx * (x - p[0].x) + g.dy * (y - p[0].y); };

  Sampler smp;
  bool textured = cmd.texture && !cmd.texture->empty();
  if (textured) {
    smp.pixels = cmd.texture->data();
    smp.w = cmd.texture->width();
    smp.h = cmd.texture->height();
    smp.repeat = cmd.repeat;
  }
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
    float tx = at(gu, xc, yc), ty = at(gv, xc, yc);
    float ch[4] = {0, 0, 0, 0};
    if (vary)
      for (int k = 0; k < 4; ++k) ch[k] = at(gc[k], xc, yc) + 0.5f;
    for (int x = xa; x < xb; ++x) {
      uint32_t c = tint;
      if (vary) {
        auto b8 = [](float f) { return static_cast<uint32_t>(f < 0 ? 0 : (f > 255 ? 255 : f)); };
        c = PackRGBA(b8(ch[0]), b8(ch[1]), b8(ch[2]), b8(ch[3]));
        for (int k = 0; k < 4; ++k) ch[k] += gc[k].dx;
      }
      uint32_t px;
      if (textured) {
        uint32_t texel = smp.At(tx, ty);
        tx += gu.dx;
        ty += gv.dx;
        px = Modulate(texel, c);
      } else {
        px = c;
      }
      if (flash) px = Flash(px, flash);
      row[x] = BlendOver(row[x], px);
    }
  }
}

}  // namespace

void Rasterizer::Draw(const DrawList& list, Image& target) {
  if (target.width() != list.width() || target.height() != list.height())
    target.Resize(list.width(), list.height(), PackRGBA(0, 0, 0, 255));
  const auto& v = list.vertices();
  const auto& idx = list.indices();
  for (const DrawCommand& cmd : list.commands()) {
    if (cmd.clip.empty()) continue;
    switch (cmd.kind) {
      case DrawCommand::Kind::Clear:
        for (int y = cmd.clip.y0; y < cmd.clip.y1; ++y)
          std::fill(target.Row(y) + cmd.clip.x0, target.Row(y) + cmd.clip.x1, cmd.clearColor);
        break;
      case DrawCommand::Kind::Quads:
        for (uint32_t i = 0; i + 3 < cmd.count; i += 4)
          if (cmd.first + i + 3 < v.size()) DrawQuad(&v[cmd.first + i], cmd, target);
        break;
      case DrawCommand::Kind::Triangles:
        for (uint32_t i = 0; i + 2 < cmd.count; i += 3) {
          size_t k = cmd.first + i;
          if (k + 2 >= idx.size()) break;
          uint32_t a = idx[k], b = idx[k + 1], c = idx[k + 2];
          if (a < v.size() && b < v.size() && c < v.size()) DrawTriangle(v[a], v[b], v[c], cmd, target);
        }
        break;
    }
  }
}

}  // namespace engine
