// Synthesised sound in memory: interleaved float samples in [-1, 1] at one sample rate.
#pragma once

#include <cstddef>
#include <vector>

struct AudioBuffer {
  int sampleRate = 44100;
  int channels = 2;
  std::vector<float> samples;  // frames × channels, interleaved

  AudioBuffer() = default;
  AudioBuffer(int rate, int channelCount, long frames)
      : sampleRate(rate), channels(channelCount), samples(static_cast<std::size_t>(frames) * channelCount, 0.0f) {}

  long frames() const { return channels == 0 ? 0 : static_cast<long>(samples.size()) / channels; }
  int durationMs() const { return sampleRate == 0 ? 0 : static_cast<int>(frames() * 1000L / sampleRate); }

  // Adds a mono signal at a frame offset with a stereo position (-1 left to 1 right); frames past the end are dropped.
  void mix(const std::vector<float>& mono, long atFrame, float gain, float pan);
  // Scales so that the loudest sample reaches the given peak, then applies a soft limiter.
  void normalise(float peak);
};
