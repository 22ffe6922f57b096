// Band-limited reading between the frames of a sound at a rate that may change from one call to the next: a
// windowed-sinc filter (zita-resampler, 32 taps each side, its coefficients interpolated between 120 phases) whose
// images and aliases stay more than 100 dB down and whose band is flat up to about 92 % of the Nyquist frequency.
// Each call starts afresh from the frames it is given (the filter keeps nothing from one call to the next), so the
// caller keeps the place in the sound and may move it at will. Made for a render thread: after set-up, reading
// allocates nothing, takes no lock and costs a bounded time per frame.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace resample {

class VariableRateResampler {
 public:
  // Any thread: for `channels` interleaved channels. Allocates the filter.
  explicit VariableRateResampler(unsigned channels);
  ~VariableRateResampler();
  VariableRateResampler(const VariableRateResampler&) = delete;
  VariableRateResampler& operator=(const VariableRateResampler&) = delete;

  // Input frames the filter reads before the whole frame of a place, and after it.
  static std::size_t framesBefore();
  static std::size_t framesAfter();
  // The steps a read takes: input frames from one output frame to the next.
  static constexpr double kSlowestStep = 0.96;
  static constexpr double kFastestStep = 1.04;

  // Output frames `output.size() / channels`: the first at input frame framesBefore() + `fraction` (0 <= fraction
  // < 1), each next `step` input frames further on (limited to the steps above). `input` must hold every frame the
  // filter reads: framesBefore() + fraction + (frames - 1) × step + framesAfter(), whole. Gives the input frame (from
  // `input`'s first) at which a next output frame would be read.
  double read(std::span<const float> input, double fraction, double step, std::span<float> output);

 private:
  struct Engine;
  std::unique_ptr<Engine> fEngine;
  unsigned fChannels;
};

}  // namespace resample
