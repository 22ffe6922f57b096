// Reads the music a period at a time for the render thread, at the rate the play clock asks for (music frames a
// device frame, a few parts in a thousand from one at most): sample for sample while it is read at its own rate from
// a whole frame, band-limited between its frames otherwise (a windowed sinc, so that reading a little faster or
// slower, or at a part of a frame, neither dulls the highs nor adds images of them). The play clock brings the music
// back onto a whole frame gently; within a ten-thousandth of one, at its own rate, it is put on it. Each period is read
// from the place it is given, so the render thread may move the place at will (a loop's restart, frames the device
// lost, a period the device did not take). The render thread's alone: reading allocates nothing and takes no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/resample/VariableRateResampler.h"

namespace soundManagement::wasapiLib {

class music_reader {
 public:
  // A place in the music: a frame and the part of a frame beyond it.
  struct place {
    std::size_t frame = 0;
    double fraction = 0.0;
  };
  struct result {
    std::size_t samples;  // written: the period, or fewer where the music ends
    place next;           // where the next period starts (at or past the music's end once it has ended)
  };

  // Before the render thread runs: for a music of `channels` interleaved channels, read `period_frames` at a time.
  // Allocates.
  void prepare(unsigned channels, std::size_t period_frames);

  // Up to `frames` frames (at most a period) of `music` from `from`, `rate` music frames a frame, into `period`.
  result read(std::span<const std::int16_t> music, place from, double rate, std::int16_t* period,
              std::size_t frames);

 private:
  result copy(std::span<const std::int16_t> music, std::size_t frame, std::int16_t* period, std::size_t frames) const;
  static bool on_whole_frame(double fraction);
  result resample(std::span<const std::int16_t> music, place from, double step, std::int16_t* period,
                  std::size_t frames);
  void stage(std::span<const std::int16_t> music, std::ptrdiff_t first, std::size_t count);

  unsigned channels = 0;
  std::size_t period_frames = 0;
  std::unique_ptr<resample::VariableRateResampler> resampler;
  std::vector<float> staged;    // the frames a period is read from, as the resampler takes them
  std::vector<float> resampled;  // the period as it reads it
};

}  // namespace soundManagement::wasapiLib
