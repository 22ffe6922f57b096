#include "soundManagement/wasapiLib/clock_follower.h"

#include <algorithm>
#include <cmath>

namespace soundManagement::wasapiLib {

namespace {

constexpr double kClockUnitsPerSecond = 1e7;
constexpr int kSettlingReadings = 100;        // a second of 10 ms periods
constexpr int kFirstDriftReadings = 10;       // a drift is looked for from a tenth of a second on
constexpr double kDriftCertainty = 3.0;       // a drift three times its line's uncertainty is beyond doubt
constexpr double kLeadSmoothing = 0.01;       // per reading: about a second
constexpr double kRateSmoothing = kLeadSmoothing * kLeadSmoothing / (2.0 - kLeadSmoothing);
constexpr double kToleranceSeconds = 0.0005;  // the music this close to the clock is on it
constexpr double kRestingDrift = 20e-6;       // a device this close to the clock keeps time
constexpr double kPlaceSeconds = 8.0;         // a gap between the music and the clock is closed over about this
constexpr double kLandingSeconds = 1.5;       // the part of a frame the music stands off a whole one, over this
constexpr double kStageSmoothing = 0.03;      // per reading, each of the two stages: about a third of a second
constexpr double kSettlingStageSmoothing = 0.1;  // over the first second: a tenth of a second
constexpr double kSettledDeviation = 1e-10;   // below this, the smoothed deviation has come to rest
constexpr double kLandedFraction = 1e-4;      // this close to a whole frame, the music is on it
constexpr double kLargestCorrection = 0.002;  // 2000 ppm
// A device further off the clock than this plays in no real time (a file, a null device): it is not followed.
constexpr double kLargestDrift = 0.01;

}  // namespace

void clock_follower::start(std::uint32_t rate) {
  *this = clock_follower{};
  frames_per_second = rate;
}

double clock_follower::rate_for(std::uint64_t played, std::uint64_t time, double ahead, double fraction) {
  if (time == 0 || frames_per_second == 0) {
    return 1.0 + deviation;
  }
  if (first_time == 0) {
    first_played = played;
    first_time = time;
  }
  if (time < first_time || played < first_played) {
    return 1.0 + deviation;
  }
  const double elapsed = static_cast<double>(time - first_time) * frames_per_second / kClockUnitsPerSecond;
  const double ahead_of_clock = static_cast<double>(played - first_played) - elapsed;
  if (readings < kSettlingReadings) {
    return 1.0 + smoothed(settle(elapsed, ahead_of_clock));
  }
  if (std::abs(lead_rate) > kLargestDrift) {
    return 1.0;
  }
  follow(elapsed, ahead_of_clock);
  // Music frames heard ahead of the clock: the device's own lead, and what the music was read beyond it.
  const double off = lead - baseline + ahead;
  return 1.0 + smoothed(wanted_deviation(off, fraction));
}

// The first second: a least-squares line through the readings gives the lead at the start and its rate. As soon as
// the line shows a drift beyond doubt (a device that tells its position in steps takes longer), it is answered, so
// that the music glides onto the device's rate within the first second.
double clock_follower::settle(double elapsed, double ahead_of_clock) {
  ++readings;
  sum_elapsed += elapsed;
  sum_lead += ahead_of_clock;
  sum_elapsed_squared += elapsed * elapsed;
  sum_elapsed_lead += elapsed * ahead_of_clock;
  sum_lead_squared += ahead_of_clock * ahead_of_clock;
  last_elapsed = elapsed;
  const double n = readings;
  const double spread = n * sum_elapsed_squared - sum_elapsed * sum_elapsed;
  if (readings < kFirstDriftReadings || spread <= 0.0) {
    return 0.0;
  }
  lead_rate = (n * sum_elapsed_lead - sum_elapsed * sum_lead) / spread;
  baseline = (sum_lead - lead_rate * sum_elapsed) / n;
  if (readings == kSettlingReadings) {
    lead = baseline + lead_rate * elapsed;
  }
  const double residuals = sum_lead_squared - baseline * sum_lead - lead_rate * sum_elapsed_lead;
  const double doubt = std::sqrt(std::max(residuals, 0.0) / (n - 2.0) * n / spread);
  const bool drifts = std::abs(lead_rate) > std::max(kRestingDrift, kDriftCertainty * doubt) &&
                      std::abs(lead_rate) <= kLargestDrift;
  at_rest = !drifts;
  return drifts ? std::clamp(-lead_rate, -kLargestCorrection, kLargestCorrection) : 0.0;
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

// At rest, only the way onto the nearest whole frame; otherwise against the device's drift, and towards the clock
// in proportion to how far off it the music is. The first second tells whether the device is at rest; then a music
// off the clock by more than the tolerance ends the rest, and a device that keeps time with the music back within
// half the tolerance begins it again.
double clock_follower::wanted_deviation(double off, double fraction) {
  const double tolerance = kToleranceSeconds * frames_per_second;
  // How fast the device drifted on the whole since the stream started: steadier than the rate followed reading by
  // reading, which a device that tells its position in steps shakes.
  const double drift_so_far = last_elapsed > 0.0 ? (lead - baseline) / last_elapsed : 0.0;
  if (std::abs(off) > tolerance) {
    at_rest = false;
  } else if (std::abs(off) < tolerance / 2 && std::abs(drift_so_far) < kRestingDrift) {
    at_rest = true;
  }
  if (at_rest) {
    const double to_whole = fraction < 0.5 ? -fraction : 1.0 - fraction;
    return std::abs(to_whole) < kLandedFraction ? 0.0 : to_whole / (kLandingSeconds * frames_per_second);
  }
  const double wanted = -lead_rate - off / (kPlaceSeconds * frames_per_second);
  return std::clamp(wanted, -kLargestCorrection, kLargestCorrection);
}

// Two one-pole stages, quicker over the first second, while the music glides onto the device's rate; at rest on a
// whole frame the deviation ends at exactly 0.
double clock_follower::smoothed(double wanted) {
  const double share = readings < kSettlingReadings ? kSettlingStageSmoothing : kStageSmoothing;
  first_stage += share * (wanted - first_stage);
  deviation += share * (first_stage - deviation);
  if (at_rest && wanted == 0.0 && std::abs(first_stage) < kSettledDeviation && std::abs(deviation) < kSettledDeviation) {
    first_stage = 0.0;
    deviation = 0.0;
  }
  return deviation;
}

}  // namespace soundManagement::wasapiLib
