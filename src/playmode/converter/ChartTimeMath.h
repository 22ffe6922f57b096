// Whole milliseconds from chart times. A hostile chart (a tempo near zero, a huge bar length) can push a time far
// past what an int holds; such times saturate instead of being undefined, and a time that is no number gives 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace playmode {

// Truncated toward zero, as a cast would, within the int range.
inline std::int32_t truncateToInt32(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  if (value >= kHighest) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= kLowest) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace playmode
