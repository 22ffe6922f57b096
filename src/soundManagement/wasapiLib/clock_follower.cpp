#include "soundManagement/wasapiLib/clock_follower.h"

#include <algorithm>
#include <cmath>

namespace soundManagement::wasapiLib {

namespace {

constexpr double kClockUnitsPerSecond = 1e7;
constexpr int kSettlingReadings = 100;        // a second of 10 ms periods
constexpr double kLeadSmoothing = 0.01;       // per reading: about a second
constexpr double kRateSmoothing = kLeadSmoothing * kLeadSmoothing / (2.0 - kLeadSmoothing);
constexpr double kToleranceSeconds = 0.0005;  // off by this much, nothing changes
constexpr double kResponseSeconds = 0.25;     // a gap beyond the tolerance is closed at its size per this time
constexpr double kLargestCorrection = 0.002;  // 2000 ppm

}  // namespace

void clock_follower::start(std::uint32_t rate) {
  *this = clock_follower{};
  frames_per_second = rate;
}

double clock_follower::rate_for(std::uint64_t played, std::uint64_t time, double ahead) {
  if (time == 0 || frames_per_second == 0) {
    return 1.0;
  }
  if (first_time == 0) {
    first_played = played;
    first_time = time;
  }
  if (time < first_time || played < first_played) {
    return 1.0;
  }
  const double elapsed = static_cast<double>(time - first_time) * frames_per_second / kClockUnitsPerSecond;
  const double ahead_of_clock = static_cast<double>(played - first_played) - elapsed;
  if (readings < kSettlingReadings) {
    settle(elapsed, ahead_of_clock);
    return 1.0;
  }
  follow(elapsed, ahead_of_clock);
  // Music frames heard ahead of the clock: the device's own lead, and what the music was read beyond it.
  const double off = lead - baseline + ahead;
  const double tolerance = kToleranceSeconds * frames_per_second;
  if (std::abs(off) <= tolerance) {
    return 1.0;
  }
  const double correction =
      std::min((std::abs(off) - tolerance) / (kResponseSeconds * frames_per_second), kLargestCorrection);
  return off > 0 ? 1.0 - correction : 1.0 + correction;
}

// The first second: a least-squares line through the readings gives the lead at the start and its rate.
void clock_follower::settle(double elapsed, double ahead_of_clock) {
  ++readings;
  sum_elapsed += elapsed;
  sum_lead += ahead_of_clock;
  sum_elapsed_squared += elapsed * elapsed;
  sum_elapsed_lead += elapsed * ahead_of_clock;
  last_elapsed = elapsed;
  if (readings < kSettlingReadings) {
    return;
  }
  const double n = readings;
  const double spread = n * sum_elapsed_squared - sum_elapsed * sum_elapsed;
  lead_rate = spread > 0.0 ? (n * sum_elapsed_lead - sum_elapsed * sum_lead) / spread : 0.0;
  baseline = (sum_lead - lead_rate * sum_elapsed) / n;
  lead = baseline + lead_rate * elapsed;
}

// Later readings: the lead foreseen from its rate, corrected by a share of what the reading shows beyond it.
void clock_follower::follow(double elapsed, double ahead_of_clock) {
  const double step = elapsed - last_elapsed;
  if (step <= 0.0) {
    return;
  }
  const double foreseen = lead + lead_rate * step;
  const double surprise = ahead_of_clock - foreseen;
  lead = foreseen + kLeadSmoothing * surprise;
  lead_rate += kRateSmoothing * surprise / step;
  last_elapsed = elapsed;
}

}  // namespace soundManagement::wasapiLib
