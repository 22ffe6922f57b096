#include "playmode/converter/ChartTimeMath.h"

#include <algorithm>

namespace playmode {

namespace {

// Doubles from 0 up to twice the smallest normal number stand 2^-1074 apart, and from there on the doubles of each
// binade [2^e, 2^(e+1)) stand 2^(e-52) apart: 2^52 steps of that unit from the binade's start to its end.
double unitAt(double time) {
  return time < std::numeric_limits<double>::min() ? std::numeric_limits<double>::denorm_min()
                                                   : std::ldexp(1.0, std::ilogb(time) - 52);
}

constexpr double kUnitsToBinadeEnd = 9007199254740992.0;  // 2^53: a binade's end, in units, from 0

}  // namespace

// Within one binade every double is a whole number of units, so adding the step rounds it to a whole number of units
// too: the same number at every addition, except when the step ends in exactly half a unit, where ties go to the
// even neighbour; but the first such addition leaves an even sum, and from an even sum every later addition adds the
// same number again. So once three sums lie in one binade, the difference of the last two is added at every further
// addition until the binade ends, and many additions become one exact multiplication. Non-finite values, a step
// that is not positive and negative times take the plain loop (the converter only gives a finite time >= 0 and a
// step > 0 or 0 or infinity).
double addRepeatedly(double time, double step, std::int64_t count) {
  if (count <= 0) {
    return time;
  }
  if (!std::isfinite(time) || !std::isfinite(step) || step == 0.0) {
    return time + step;  // no later addition changes the sum
  }
  while (count > 0) {
    if (count < 4 || step < 0.0 || time < 0.0) {
      time += step;
      --count;
      continue;
    }
    const double first = time + step;
    const double second = first + step;
    time = second + step;
    count -= 3;
    const double unit = unitAt(first);
    if (unitAt(time) != unit || !std::isfinite(time)) {
      continue;  // the three sums span a binade's end
    }
    const double increment = time - second;  // exact: both are whole units of one binade
    if (increment == 0.0) {
      return time;  // the step rounds to nothing here and further up
    }
    const auto unitsPerStep = static_cast<std::int64_t>(increment / unit);
    // The last double of the binade is kUnitsToBinadeEnd - 1 units from its 0; time / unit is exact.
    const auto unitsLeft = static_cast<std::int64_t>(kUnitsToBinadeEnd - 1 - time / unit);
    const std::int64_t steps = std::min(count, unitsLeft / unitsPerStep);
    time += static_cast<double>(steps) * increment;  // exact: a whole number of units within the binade
    count -= steps;
  }
  return time;
}

}  // namespace playmode
