/*
 * Builds, evaluates and stores keyframed curves. The constructor and AddKey both keep the keys
 * sorted by time, which Evaluate needs for its binary search. FromJson checks its input and then
 * goes through the same constructor, so keys in a file may come in any order.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // The stable sort keeps keys of equal time in their given order.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at the same time would divide by zero, so the slope falls back to flat.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
  // upper_bound puts the new key after those already at the same time, matching the constructor's
  // order.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1 || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The returns above leave a time between the first and last keys, so the key found has a
  // predecessor to serve as a.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // Infinite tangents mean a step.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float t = (time - a.time) / dt;
  float t2 = t * t, t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1;
  float h10 = t3 - 2 * t2 + t;
  float h01 = -2 * t3 + 3 * t2;
  float h11 = t3 - t2;
  // Tangents are slopes per unit of time, so dt scales them to the 0..1 segment. Linear(0, 0, 2,
  // 4) at time 1 has slope 2 and t 0.5: 0 + 0.5 + 2 - 0.5 = 2.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Stops at the first bad key and assigns out only at the end, so a failure leaves the old curve
// whole. An empty array is accepted and gives a curve that evaluates to 0.
bool AnimationCurve::FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error) {
  if (!j.is_array()) {
    error = "expected an array of keys [time, value, inTangent, outTangent]";
    return false;
  }
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& k = j[i];
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
      error = "key " + std::to_string(i) + ": expected [time, value] or [time, value, in, out]";
      return false;
    }
    for (const auto& n : k)
      if (!n.is_number()) {
        error = "key " + std::to_string(i) + ": expected numbers";
        return false;
      }
    Keyframe key{k[0].get<float>(), k[1].get<float>(), 0, 0};
    if (k.size() == 4) {
      key.inTangent = k[2].get<float>();
      key.outTangent = k[3].get<float>();
    }
    keys.push_back(key);
  }
  out = AnimationCurve(std::move(keys));
  return true;
}

nlohmann::json AnimationCurve::ToJson() const {
  nlohmann::json j = nlohmann::json::array();
  for (const auto& k : keys_) j.push_back({k.time, k.value, k.inTangent, k.outTangent});
  return j;
}

}  // namespace engine
