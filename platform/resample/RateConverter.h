// Band-limited conversion of a whole sound from one sample rate to another, block by block: a windowed-sinc
// polyphase filter (zita-resampler, 32 taps each side) that passes the lower rate's band flat up to about 92 % of its
// Nyquist frequency and keeps images and aliases more than 100 dB down. Output frame k is the input's value at input
// frame k × from / to: the conversion adds no delay. Rates in a small whole ratio (44100 to 48000 is 147 to 160) use
// exact filter phases; any other pair interpolates between 120 of them.
// Any thread; one converter for one sound. Set-up allocates; processing does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace resample {

class RateConverter {
 public:
  // `channels` interleaved channels (1 or more) from `fromRate` to `toRate` frames a second.
  RateConverter(std::uint32_t fromRate, std::uint32_t toRate, unsigned channels);
  ~RateConverter();
  RateConverter(const RateConverter&) = delete;
  RateConverter& operator=(const RateConverter&) = delete;

  // False when a rate is 0 or the two are too far apart for the filter (rates in no small whole ratio beyond 16 times
  // down or 256 times up): the converter does nothing then.
  bool usable() const;

  // Where a conversion may be split, so that parts of one sound convert on several threads: every this many output
  // frames (and the whole number of input frames they stand for) the filter's phase comes back to where it began,
  // so that a converter started at such a frame, fed the framesBefore() input frames before it and with its first
  // outputs for those left out, gives the same frames as one that converted the sound from its start. 0 when the
  // rates never come back to a whole input frame together (no small whole ratio): such a sound is converted whole.
  std::size_t outputFramesPerCycle() const;
  std::size_t inputFramesPerCycle() const;
  // The input frames the filter reads before the frame it stands on.
  std::size_t framesBefore() const;

  struct Progress {
    std::size_t framesRead;
    std::size_t framesWritten;
  };
  // Reads interleaved input frames and writes output frames (values on the input's scale, not limited) until the
  // input is used up or the output is full. An empty input span stands for silence after the sound's end: with it,
  // the output is filled from the tail of what was read. No allocation.
  Progress process(std::span<const float> input, std::span<float> output);
  Progress flush(std::span<float> output) { return process({}, output); }

 private:
  struct Engine;
  std::unique_ptr<Engine> fEngine;
  unsigned fChannels;
  std::uint32_t fFromRate;
  std::uint32_t fToRate;
};

}  // namespace resample
