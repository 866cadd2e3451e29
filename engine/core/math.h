// Small value types and scalar helpers shared by every layer.
// Angles are in degrees unless a name says otherwise. Lerps clamp their fraction.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Not a tolerance for ordinary comparisons: it is so small that 1 + Epsilon is still 1.
// Approximately uses its own limits.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// Expects lo <= hi; with crossed bounds the lower test wins for a v below lo. A NaN fails both
// tests and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Extrapolates outside 0..1: from 10 to 20, a t of 1.5 gives 25, where Lerp stops at 20.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Fraction of v between a and b, clamped to 0..1; 0 when a == b.
inline float InverseLerp(float a, float b, float v) {
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Steps by at most maxDelta, which is expected to be non-negative, and returns target itself when
// it is within reach. From 5 toward 3 with 0.5 the result is 4.5.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude, about 0.001 for values near 1000, while the
  // fixed second term takes over near zero, where a relative limit would shrink to nothing.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8.0f);
}
inline float Repeat(float t, float length) {
  // floor, unlike truncation, wraps negatives upward: -30 over 360 gives 330. The clamp absorbs
  // rounding, so a tiny negative t can return length itself. length must be positive.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
  // One full cycle is there and back, hence twice the length. With length 3, t = 4 stays 4 and
  // gives 3 - 1 = 2, on the way back down.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// Shortest signed difference between two angles, in -180..180.
inline float DeltaAngle(float current, float target) {
  // From 350 to 10 the difference of -340 wraps to 20; from 10 to 350 it is 340, which the next
  // step turns into -20. An exact half turn stays at +180.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0. Going through DeltaAngle takes
// the short way round.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// nearbyint follows the current rounding mode; under the default, ties go to the even number, so
// 2.5 gives 2 and 3.5 gives 4. The value must fit an int, here and in the two functions below.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// floor comes before the cast because a cast alone truncates toward zero: -0.5 must give -1, not
// 0.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
inline bool IsFinite(float v) { return std::isfinite(v); }

// Critically damped approach toward target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = Infinity);
// Saturating 32-bit addition.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
  // Adding in 64 bits cannot overflow for two 32-bit inputs, so the limits can be tested
  // afterwards: the largest int32_t plus 1 returns the largest int32_t.
  int64_t s = static_cast<int64_t>(a) + b;
  if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(s);
}
}  // namespace Mathf

// A plain value with y pointing up and angles counter-clockwise from Right. Its operators return
// new values; only the compound assignments change the object.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vec2 Zero() { return {0, 0}; }
  static constexpr Vec2 One() { return {1, 1}; }
  static constexpr Vec2 Up() { return {0, 1}; }
  static constexpr Vec2 Down() { return {0, -1}; }
  static constexpr Vec2 Left() { return {-1, 0}; }
  static constexpr Vec2 Right() { return {1, 0}; }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares components exactly, with no tolerance, so a vector holding a NaN is not even equal to
  // itself.
  constexpr bool operator==(const Vec2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root; compare it with a squared distance, as SmoothDamp does.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  Vec2 Normalized() const {
    float m = Magnitude();
    // Vectors of length 1e-5 or less give zero instead of a division by almost nothing, so the
    // result is not certain to have length 1. (3, 4) gives (0.6, 0.8).
    return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
  }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }

  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  // Positive when b lies counter-clockwise of a: Right with Up gives 1, Up with Right gives -1.
  // SignedAngle takes its sign from this.
  static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
  static Vec2 Lerp(Vec2 a, Vec2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  // Lets t leave 0..1, so the result can lie beyond either end of the segment.
  static Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
  static Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta);
  // Signed angle in degrees from a to b, counter-clockwise positive.
  static float SignedAngle(Vec2 a, Vec2 b);
  // Drops the direction of turn, leaving 0..180.
  static float Angle(Vec2 a, Vec2 b) { return std::fabs(SignedAngle(a, b)); }
  // Unit vector for an angle: 0 is Right and 90 is Up, apart from rounding.
  static Vec2 FromAngle(float degrees) {
    return {std::cos(degrees * Mathf::Deg2Rad), std::sin(degrees * Mathf::Deg2Rad)};
  }
  Vec2 Rotated(float degrees) const;
  static Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime,
                         float deltaTime, float maxSpeed = Mathf::Infinity);
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

// Carries a z beside the 2D position and converts to and from Vec2 implicitly, so either type can
// be passed where the other is expected.
struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // z starts at 0, so a trip through Vec2 and back loses the original depth.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the 2D engines
  // Drops z silently. A distance taken on Vec2 values therefore ignores depth, while
  // Vec3::Distance includes it.
  constexpr operator Vec2() const { return {x, y}; }  // NOLINT
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// Four float channels, opaque white by default, so a default colour leaves another unchanged when
// multiplied. Arithmetic does not clamp; values outside 0..1 survive until ToRGBA32 clamps them.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  // From 0xRRGGBB or 0xRRGGBBAA written as text "#RRGGBB" / "#RRGGBBAA"; false if malformed.
  static bool FromHex(const char* text, Color& out);
  // Dividing by 255 rather than 256 makes 255 map to exactly 1. ToRGBA32 rounds, so bytes survive
  // the round trip.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha as well, so halving a colour also halves its opacity; use WithAlpha to set alpha
  // on its own.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color&) const = default;
  static Color Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }
  uint32_t ToRGBA32() const;
};

// Stored as the minimum corner and a size. The edge tests assume width and height are not
// negative.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr bool Contains(Vec2 p) const {
    // The minimum edges belong to the rectangle and the maximum edges do not, so a point on the
    // border of two adjoining rectangles falls in just one. A 10 by 10 rectangle at the origin
    // holds (0, 0) but not (10, 5).
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool Overlaps(const Rect& o) const {
    // Strict comparisons: rectangles that only share an edge do not overlap.
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
