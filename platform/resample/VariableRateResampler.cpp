#include "platform/resample/VariableRateResampler.h"

#include <zita-resampler/vresampler.h>

#include <algorithm>

namespace resample {

namespace {

constexpr unsigned kHalfFilterLength = 32;

}  // namespace

struct VariableRateResampler::Engine {
  VResampler filter;
};

VariableRateResampler::VariableRateResampler(unsigned channels)
    : fEngine(std::make_unique<Engine>()), fChannels(channels) {
  fEngine->filter.setup(1.0, channels, kHalfFilterLength);
}

VariableRateResampler::~VariableRateResampler() = default;

std::size_t VariableRateResampler::framesBefore() { return kHalfFilterLength - 1; }

std::size_t VariableRateResampler::framesAfter() { return kHalfFilterLength + 1; }

double VariableRateResampler::read(std::span<const float> input, double fraction, double step,
                                   std::span<float> output) {
  VResampler& filter = fEngine->filter;
  filter.reset();
  filter.set_phase(fraction);
  // The library's ratio is output frames an input frame.
  filter.set_rratio(1.0 / std::clamp(step, kSlowestStep, kFastestStep));
  const std::size_t inputFrames = input.size() / fChannels;
  filter.inp_data = const_cast<float*>(input.data());  // the library reads it only
  filter.inp_count = static_cast<unsigned>(inputFrames);
  filter.out_data = output.data();
  filter.out_count = static_cast<unsigned>(output.size() / fChannels);
  filter.process();
  // The library tells how far its next output stands behind the next input it would take.
  return static_cast<double>(inputFrames - filter.inp_count) - filter.inpdist();
}

}  // namespace resample
