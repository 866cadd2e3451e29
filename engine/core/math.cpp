/*
 * Eases scalars, angles and 2D vectors toward moving targets, rotates and measures vectors, and
 * converts colours to and from packed bytes. Nothing here keeps state: the smoothing functions
 * hold their progress in the caller's velocity, so the same variable must be passed back on each
 * step. The angle version reduces its problem to the scalar one.
 */
#include "engine/core/math.h"

#include <cctype>
#include <cstring>

namespace engine {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
  // Critically damped spring, approximated as in Game Programming Gems 4, 1.10.
  smoothTime = std::max(0.0001f, smoothTime);
  // A larger smoothTime gives a smaller omega and a slower approach; the floor above keeps this
  // division away from zero.
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance limits the speed: with maxSpeed 10 and smoothTime 0.5, a gap of 20 is
  // treated as 5.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the original target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    // output was just set to the target, so the velocity becomes zero here; testing deltaTime
    // avoids 0 / 0.
    velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                             float deltaTime, float maxSpeed) {
  // Moves the target to the equivalent angle nearest current: from 350 to 10 it becomes 370, so
  // the result may leave 0..360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
  Vec2 d = target - current;
  float dist = d.Magnitude();
  // Returning target itself lands exactly on it and keeps the division below from seeing a zero
  // length.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

float Vec2::SignedAngle(Vec2 a, Vec2 b) {
  return std::atan2(Cross(a, b), Dot(a, b)) * Mathf::Rad2Deg;
}

Vec2 Vec2::Rotated(float degrees) const {
  float r = degrees * Mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {x * c - y * s, x * s + y * c};
}

Vec2 Vec2::SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec2 change = current - target;
  Vec2 originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  float sq = change.SqrMagnitude();
  // Scales the whole vector, so the speed limit keeps its direction; a zero change is never
  // divided.
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  target = current - change;
  Vec2 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * exp;
  Vec2 output = target + (change + temp) * exp;
  // A positive dot product means the output has gone past the target as seen from current.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : Vec2{};
  }
  return output;
}

bool Color::FromHex(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  uint32_t v = 0;
  for (size_t i = 1; i <= n; ++i) {
    char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  // Six digits carry no alpha, so opaque is appended: #FF8000 becomes 0xFF8000FF. On each failure
  // path out is left untouched.
  if (n == 6) v = (v << 8) | 0xFF;
  out = FromBytes((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  return true;
}

uint32_t Color::ToRGBA32() const {
  // Adding 0.5 rounds to the nearest byte: 0.5 gives 128. Clamping first keeps a channel from
  // spilling into its neighbour's bits.
  auto b8 = [](float f) { return static_cast<uint32_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); };
  return (b8(r) << 24) | (b8(g) << 16) | (b8(b) << 8) | b8(a);
}

}  // namespace engine
