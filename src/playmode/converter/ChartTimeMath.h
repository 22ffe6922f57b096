// Chart time arithmetic shared by the converters. Whole milliseconds from chart times: a hostile chart (a tempo near
// zero, a huge bar length) can push a time far past what an int holds; such times saturate instead of being
// undefined, and a time that is no number gives 0. And a time advanced by many equal grid steps, to the last bit.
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

// `time` after `count` additions of `step`, each rounded to double as a loop of `time += step` rounds it, and bit
// for bit the same; but in time that grows with the number of powers of two the sum passes, not with count.
double addRepeatedly(double time, double step, std::int64_t count);

}  // namespace playmode
