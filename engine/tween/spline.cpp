/*
 * Builds a smooth curve from control points and lets callers walk it by distance. The constructor
 * samples every segment once and stores the running length at each sample; Evaluate searches that
 * table to turn a fraction of the length into a segment and a local parameter for SegmentPoint.
 */
#include "engine/tween/spline.h"

#include <algorithm>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<Vec3> controls, int samplesPerSegment)
    : controls_(std::move(controls)), samples_(std::max(1, samplesPerSegment)) {
  int n = segmentCount();
  if (n <= 0) return;
  cumulative_.reserve(static_cast<size_t>(n) * samples_ + 1);
  cumulative_.push_back(0);
  Vec3 prev = SegmentPoint(0, 0);
  for (int s = 0; s < n; ++s) {
    for (int k = 1; k <= samples_; ++k) {
      Vec3 p = SegmentPoint(s, static_cast<float>(k) / samples_);
      length_ += Vec3::Distance(prev, p);
      cumulative_.push_back(length_);
      prev = p;
    }
  }
}

int CatmullRomPath::segmentCount() const { return static_cast<int>(controls_.size()) - 3; }

// Needs 0 <= i < segmentCount(), as it reads four controls from i on. At u = 0 the formula reduces
// to p1 and at u = 1 to p2, so neighbouring segments join.
Vec3 CatmullRomPath::SegmentPoint(int i, float u) const {
  const Vec3& p0 = controls_[i];
  const Vec3& p1 = controls_[i + 1];
  const Vec3& p2 = controls_[i + 2];
  const Vec3& p3 = controls_[i + 3];
  float u2 = u * u, u3 = u2 * u;
  auto axis = [&](float a, float b, float c, float d) {
    return 0.5f * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

Vec3 CatmullRomPath::Evaluate(float t) const {
  int n = segmentCount();
  if (n <= 0) {
    if (controls_.size() >= 2) return controls_[1];
    return controls_.empty() ? Vec3{} : controls_[0];
  }
  t = Mathf::Clamp01(t);
  // All points coincide, so there is no length to divide up.
  if (length_ <= 0) return SegmentPoint(0, 0);
  float want = t * length_;
  auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), want);
  // At least 1, because t = 0 finds entry 0, which has no predecessor to interpolate from.
  size_t k = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - cumulative_.begin()));
  k = std::min(k, cumulative_.size() - 1);
  float a = cumulative_[k - 1], b = cumulative_[k];
  float frac = b > a ? (want - a) / (b - a) : 0;
  // Sample k lies in segment (k - 1) / samples at local step (k - 1) % samples + 1.
  int seg = static_cast<int>((k - 1) / samples_);
  // With 16 samples, k = 20 gives segment 19 / 16 = 1 and step 19 % 16 = 3, so u lies between 3/16
  // and 4/16.
  float u = ((static_cast<int>((k - 1) % samples_)) + frac) / samples_;
  return SegmentPoint(seg, u);
}

}  // namespace engine
