// Keeps the music on the play clock (the monotonic clock the game times its notes by) when the device's clock runs a
// little fast or slow: a card's crystal some hundred ppm off, or the monotonic clock slewed by time synchronisation.
// From the device's position and the time of it, it follows how far the device has run ahead of the monotonic clock
// since the stream started (frames lost in underruns count as played: the music skips them) and how fast it drifts,
// and gives the rate at which the render thread reads the music against the device's frames, so that the music heard
// stays within about a millisecond of the monotonic clock, read at most 2000 ppm faster or slower.
//
// The rate changes smoothly, never in steps: a tone read at a rate that jitters from period to period, or that
// switches between its own and another, carries sidebands of the jitter (FM), which a listener hears as roughness on
// high tones and a spectrum shows beside them. The rate answers the device's drift and the music's place together,
// and is then smoothed through two stages of about a third of a second each, so that what changes it (a drift found,
// a reading held up, a correction begun or ended) reaches the music only as a slow glide of well under a cent.
//
// A device that keeps time (within 20 ppm) and a music on the clock within half a millisecond is at rest: the music
// is brought, just as gently, onto a whole frame of its own and then read at exactly one music frame a frame, sample
// for sample. Each stream starts anew: a straight line through its readings tells how fast the device drifts (a
// drift the line shows beyond doubt is answered at once, so that the music glides onto the device's rate within its
// first second; a device that tells its position in steps takes longer), and the line through the whole first
// second sets where the device stood against the clock. A device that the first second finds more than 1 % off the
// clock plays in no real time (a file, a null device) and is not followed. The render thread's alone: wait-free, no
// allocation.
#pragma once

#include <cstdint>

namespace soundManagement::wasapiLib {

class clock_follower {
 public:
  // A stream starts on a device of `rate` frames a second.
  void start(std::uint32_t rate);
  // Each period. `played`: the device's frames since the stream started, played or lost, at `time` (the monotonic
  // clock in 100 ns units; 0 when the device has told nothing yet). `ahead`: music frames read so far beyond the
  // device frames written (what earlier rates added; negative: fewer). `fraction`: the part of a frame the music
  // stands past a whole one of its own (0 to 1). Gives the music frames to read per device frame from now on.
  double rate_for(std::uint64_t played, std::uint64_t time, double ahead, double fraction);

 private:
  double settle(double elapsed, double ahead_of_clock);
  void follow(double elapsed, double ahead_of_clock);
  double wanted_deviation(double off, double fraction);
  double smoothed(double wanted);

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
  double sum_lead_squared = 0.0;
  // Then: the device's lead over the clock (frames) since the first reading, at the last reading, and how fast it
  // grows (frames a clock frame).
  double last_elapsed = 0.0;
  double lead = 0.0;
  double lead_rate = 0.0;
  double baseline = 0.0;  // the lead at the first reading, as the first second's line has it
  bool at_rest = true;    // the device keeps time and the music is on the clock
  // The deviation from one music frame a frame, through the two smoothing stages.
  double first_stage = 0.0;
  double deviation = 0.0;
};

}  // namespace soundManagement::wasapiLib
