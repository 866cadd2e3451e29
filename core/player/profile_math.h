// Whole-number helpers of the profile: stored values are 32-bit, and sums of balances,
// experience, scores and card counts stop at the ends of that range instead of wrapping.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace profile_math {

inline int Saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
inline int Add(int a, int64_t b) { return Saturate(static_cast<int64_t>(a) + b); }

// v clamped to [0, count - 1]; 0 when count is 0 or less.
inline int ClampIndex(int v, int count) { return count <= 0 ? 0 : std::clamp(v, 0, count - 1); }

}  // namespace profile_math
