// The arithmetic of note paths. Times and positions are 32-bit ints with division truncating toward zero; products
// are formed in 64 bits so that long charts and notes far past their judge point cannot overflow, and come out
// the same as 32-bit arithmetic wherever that does not overflow.
#pragma once

#include <cmath>
#include <cstdint>

#include "playmode/object/ObjPoint.h"

namespace playmode::object {

// value * numerator / denominator, truncated toward zero; denominator must not be 0.
inline int mulDiv(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
  return static_cast<int>(value * numerator / denominator);  // |value|, |numerator| stay far below 2^31
}

// A float truncated toward zero, saturated to the int range.
inline int truncateToInt(float value) {
  if (!(value < 2147483520.0f)) return value > 0.0f ? 2147483647 : 0;  // also NaN -> 0
  if (value < -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(value);
}

// Length of a vector in single precision.
inline float vectorLength(ObjPoint v) {
  const std::int64_t sum = static_cast<std::int64_t>(v.x) * v.x + static_cast<std::int64_t>(v.y) * v.y;
  return std::sqrt(static_cast<float>(sum));
}

// Distance between two points in single precision, truncated.
inline int truncatedDistance(ObjPoint a, ObjPoint b) { return truncateToInt(vectorLength(b - a)); }

// The point at time t on the segment from `from` (at fromTime) to `to` (at toTime), per coordinate
// start + delta * elapsed / duration; a duration of 0 counts as 10 ms. Not limited to the segment.
inline ObjPoint interpolate(ObjPoint from, int fromTime, ObjPoint to, int toTime, int t) {
  std::int64_t duration = static_cast<std::int64_t>(toTime) - fromTime;
  if (duration == 0) duration = 10;
  const std::int64_t elapsed = static_cast<std::int64_t>(t) - fromTime;
  auto along = [&](int start, int end) {
    return static_cast<int>(start + (static_cast<std::int64_t>(end) - start) * elapsed / duration);
  };
  return {along(from.x, to.x), along(from.y, to.y)};
}

}  // namespace playmode::object
