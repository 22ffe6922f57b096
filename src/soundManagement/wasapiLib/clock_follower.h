// Keeps the music on the play clock (the monotonic clock the game times its notes by) when the device's clock runs a
// little fast or slow: a card's crystal some hundred ppm off, or the monotonic clock slewed by time synchronisation.
// From the device's position and the time of it, it follows how far the device has run ahead of the monotonic clock
// since the stream started (frames lost in underruns count as played: the music skips them), and gives the rate at
// which the render thread reads the music against the device's frames, so that the music heard stays within about a
// millisecond of the monotonic clock: once it is off by more than half a millisecond, the rate leans towards the
// clock by at most 2000 ppm (a pitch change of 3.5 cents), in proportion to the gap. A device that keeps time exactly
// is read at exactly one music frame a frame. Each stream starts anew: a straight line through its first second of
// readings sets where the device stood against the clock and how fast it drifts (a device may tell its position in
// steps), and nothing is corrected before it; from then on the drift is followed, smoothed, with its rate, so that
// a steady drift is followed without lag. The render thread's alone: wait-free, no allocation.
#pragma once

#include <cstdint>

namespace soundManagement::wasapiLib {

class clock_follower {
 public:
  // A stream starts on a device of `rate` frames a second.
  void start(std::uint32_t rate);
  // Each period. `played`: the device's frames since the stream started, played or lost, at `time` (the monotonic
  // clock in 100 ns units; 0 when the device has told nothing yet). `ahead`: music frames read so far beyond the
  // device frames written (what earlier rates added; negative: fewer). Gives the music frames to read per device
  // frame from now on.
  double rate_for(std::uint64_t played, std::uint64_t time, double ahead);

 private:
  void settle(double elapsed, double ahead_of_clock);
  void follow(double elapsed, double ahead_of_clock);

  std::uint32_t frames_per_second = 0;
  std::uint64_t first_played = 0;
  std::uint64_t first_time = 0;  // 0: no reading yet
  // Over the first second: the sums of a straight line's fit (the clock's frames since the first reading against
  // the device's lead).
  int readings = 0;
  double sum_elapsed = 0.0;
  double sum_lead = 0.0;
  double sum_elapsed_squared = 0.0;
  double sum_elapsed_lead = 0.0;
  // Then: the device's lead over the clock (frames) since the first reading, at the last reading, and how fast it
  // grows (frames a clock frame).
  double last_elapsed = 0.0;
  double lead = 0.0;
  double lead_rate = 0.0;
  double baseline = 0.0;  // the lead at the first reading, as the first second's line has it
};

}  // namespace soundManagement::wasapiLib
