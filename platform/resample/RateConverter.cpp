#include "platform/resample/RateConverter.h"

#include <zita-resampler/resampler.h>
#include <zita-resampler/vresampler.h>

#include <cmath>
#include <numeric>
#include <variant>

namespace resample {

namespace {

constexpr unsigned kHalfFilterLength = 32;

// Whole frames and values of the library's counters: a span is far smaller than 4 G frames at a time.
template <class Filter>
RateConverter::Progress run(Filter& filter, const float* input, std::size_t inputFrames, float* output,
                            std::size_t outputFrames) {
  filter.inp_data = const_cast<float*>(input);  // the library reads it only
  filter.inp_count = static_cast<unsigned>(inputFrames);
  filter.out_data = output;
  filter.out_count = static_cast<unsigned>(outputFrames);
  filter.process();
  return {inputFrames - filter.inp_count, outputFrames - filter.out_count};
}

// A set-up the library took: it may also answer one it cannot do with success and no filter.
bool set_up(Resampler& filter, std::uint32_t fromRate, std::uint32_t toRate, unsigned channels) {
  return filter.setup(fromRate, toRate, channels, kHalfFilterLength) == 0 && filter.inpsize() > 0;
}

bool set_up(VResampler& filter, std::uint32_t fromRate, std::uint32_t toRate, unsigned channels) {
  return filter.setup(static_cast<double>(toRate) / fromRate, channels, kHalfFilterLength) == 0 &&
         filter.inpsize() > 0;
}

// Half a filter of silence before the first frame, so that output frame 0 stands on input frame 0.
template <class Filter>
void alignOnFirstFrame(Filter& filter) {
  if constexpr (std::is_same_v<Filter, std::monostate>) {
    return;
  } else {
  filter.inp_data = nullptr;
  filter.inp_count = static_cast<unsigned>(filter.inpsize() / 2 - 1);
  filter.out_data = nullptr;
  filter.out_count = 1u << 30;
  filter.process();
  }
}

}  // namespace

struct RateConverter::Engine {
  std::variant<std::monostate, Resampler, VResampler> filter;
  double inputPerOutput = 0.0;
};

RateConverter::RateConverter(std::uint32_t fromRate, std::uint32_t toRate, unsigned channels)
    : fEngine(std::make_unique<Engine>()), fChannels(channels), fFromRate(fromRate), fToRate(toRate) {
  if (fromRate == 0 || toRate == 0 || channels == 0) {
    return;
  }
  fEngine->inputPerOutput = static_cast<double>(fromRate) / toRate;
  // The exact phases of a small ratio first; the library refuses a ratio whose phases would be too many.
  if (set_up(fEngine->filter.emplace<Resampler>(), fromRate, toRate, channels) ||
      set_up(fEngine->filter.emplace<VResampler>(), fromRate, toRate, channels)) {
    std::visit([](auto& filter) { alignOnFirstFrame(filter); }, fEngine->filter);
  } else {
    fEngine->filter.emplace<std::monostate>();
  }
}

RateConverter::~RateConverter() = default;

bool RateConverter::usable() const { return !std::holds_alternative<std::monostate>(fEngine->filter); }

std::size_t RateConverter::outputFramesPerCycle() const {
  return std::holds_alternative<Resampler>(fEngine->filter) ? fToRate / std::gcd(fFromRate, fToRate) : 0;
}

std::size_t RateConverter::inputFramesPerCycle() const {
  return std::holds_alternative<Resampler>(fEngine->filter) ? fFromRate / std::gcd(fFromRate, fToRate) : 0;
}

std::size_t RateConverter::framesBefore() const {
  return std::visit(
      [](const auto& filter) -> std::size_t {
        if constexpr (std::is_same_v<std::decay_t<decltype(filter)>, std::monostate>) {
          return 0;
        } else {
          return static_cast<std::size_t>(filter.inpsize() / 2);
        }
      },
      fEngine->filter);
}

RateConverter::Progress RateConverter::process(std::span<const float> input, std::span<float> output) {
  const std::size_t outputFrames = output.size() / fChannels;
  // Silence: as much as the output can take, and a filter's length more.
  const std::size_t inputFrames =
      input.empty() ? static_cast<std::size_t>(std::ceil(outputFrames * fEngine->inputPerOutput)) + 4 * kHalfFilterLength
                    : input.size() / fChannels;
  const float* inputData = input.empty() ? nullptr : input.data();
  return std::visit(
      [&](auto& filter) -> Progress {
        if constexpr (std::is_same_v<std::decay_t<decltype(filter)>, std::monostate>) {
          return {0, 0};
        } else {
          return run(filter, inputData, inputFrames, output.data(), outputFrames);
        }
      },
      fEngine->filter);
}

}  // namespace resample
