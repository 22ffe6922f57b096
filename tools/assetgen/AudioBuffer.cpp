/*
 * Mixes mono signals into the interleaved buffer with constant-power panning, and rescales the
 * result to a peak through a tanh soft limiter.
 */
#include "tools/assetgen/AudioBuffer.h"

#include <algorithm>
#include <cmath>

void AudioBuffer::mix(const std::vector<float>& mono, long atFrame, float gain, float pan) {
  // Pan 0 gives each side gain·√0.5 ≈ 0.707·gain; pan 1 gives right = gain and left = 0.
  const float left = gain * std::sqrt(0.5f * (1.0f - pan));
  const float right = gain * std::sqrt(0.5f * (1.0f + pan));
  const long total = frames();
  for (size_t i = 0; i < mono.size(); ++i) {
    const long frame = atFrame + static_cast<long>(i);
    if (frame < 0) continue;
    if (frame >= total) break;
    float* out = &samples[static_cast<size_t>(frame) * channels];
    if (channels == 1) {
      out[0] += mono[i] * gain;
    } else {
      out[0] += mono[i] * left;
      out[1] += mono[i] * right;
    }
  }
}

void AudioBuffer::normalise(float peak) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  if (loudest <= 0.0f) return;
  const float gain = peak / loudest;
  // Dividing by tanh(1.1) maps a sample at exactly 1 back to 1: with peak 1, the loudest sample
  // becomes tanh(1.1)/tanh(1.1) = 1, and quieter ones are lifted slightly.
  for (float& s : samples) s = std::tanh(s * gain * 1.1f) / std::tanh(1.1f);
}
