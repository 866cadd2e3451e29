// A Catmull-Rom spline through a list of points. The first and the last point are end
// controls only (they shape the ends, the curve does not pass through them); the curve
// runs through every point in between. Evaluate(t) walks it at constant speed: t is
// the fraction of its length, from a table of arc lengths made once.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class CatmullRomPath {
 public:
  CatmullRomPath() = default;
  // Fewer than two inner points give a path that stays on its one point (or at 0).
  explicit CatmullRomPath(std::vector<Vec3> controls, int samplesPerSegment = 16);

  // The point at a fraction of the length (clamped to 0..1).
  Vec3 Evaluate(float t) const;
  // The point at parameter u of segment i (0 <= u <= 1), without speed correction.
  Vec3 SegmentPoint(int segment, float u) const;
  float length() const { return length_; }
  int segmentCount() const;

 private:
  std::vector<Vec3> controls_;
  std::vector<float> cumulative_;  // arc length at each sample
  int samples_ = 16;
  float length_ = 0;
};

}  // namespace engine
