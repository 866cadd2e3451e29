// Keyframed curves with tangents (cubic Hermite between keys), evaluated at a float.
// Outside the keys the curve holds its end values. Stored in data as
// [[time, value, inTangent, outTangent], ...] or [[time, value], ...] (flat tangents).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  void AddKey(Keyframe key);

  // Reads the data form; on a malformed value returns false and says why in error.
  static bool FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error);
  nlohmann::json ToJson() const;

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
