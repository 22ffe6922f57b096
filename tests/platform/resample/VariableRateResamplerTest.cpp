// Reading a sound between its frames a period at a time, at steps a little off one frame, carrying the place from
// one period to the next: band-limited, on time, and each read starting afresh from the place it is given.
#include "platform/resample/VariableRateResampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/ToneSpectrum.h"

namespace {

using resample::VariableRateResampler;

constexpr double kAmplitude = 0.5;
constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kPeriod = 480;
constexpr std::size_t kMeasured = 65536;

double toneAt(double hz, double frame) { return kAmplitude * std::sin(2.0 * std::numbers::pi * hz * frame / kRate); }

struct Reading {
  std::vector<double> output;   // the first channel
  std::vector<double> places;   // the input frame each output frame was read at, as the places carried tell
};

// Reads `frames` output frames period by period from frame 1000 on, each period from the frames around its place,
// as a render thread reads its music.
Reading readInPeriods(double hz, double step, std::size_t frames, unsigned channels) {
  VariableRateResampler resampler(channels);
  const std::size_t before = VariableRateResampler::framesBefore();
  const std::size_t inputFrames = before + kPeriod * 2 + VariableRateResampler::framesAfter();
  std::vector<float> input(inputFrames * channels);
  std::vector<float> output(kPeriod * channels);
  Reading reading;
  double place = 1000.0;
  while (reading.output.size() < frames) {
    const double whole = std::floor(place);
    for (std::size_t i = 0; i < inputFrames; ++i) {
      const auto value = static_cast<float>(toneAt(hz, whole - static_cast<double>(before) + static_cast<double>(i)));
      std::fill_n(input.begin() + static_cast<std::ptrdiff_t>(i * channels), channels, value);
    }
    const double next = resampler.read(input, place - whole, step, output);
    for (std::size_t k = 0; k < kPeriod; ++k) {
      reading.output.push_back(output[k * channels]);
      reading.places.push_back(place + static_cast<double>(k) * step);
    }
    const double expectedNext = static_cast<double>(before) + (place - whole) + static_cast<double>(kPeriod) * step;
    EXPECT_NEAR(next, expectedNext, 1e-9) << "the place after a read is where the steps lead";
    place = whole - static_cast<double>(before) + next;
  }
  return reading;
}

TEST(VariableRateResampler, ReadsATonePeriodByPeriodAtItsLevelOnTimeWithNothingElseBesideIt) {
  struct StepCase {
    const char* name;
    double step;
    double hz;
  };
  const StepCase cases[] = {
      {"one frame a frame", 1.0, 15991.0},
      {"20 ppm fast", 1.0 + 20e-6, 15991.0},
      {"100 ppm slow", 1.0 - 100e-6, 15991.0},
      {"1000 ppm fast", 1.0 + 1000e-6, 15991.0},
      {"2000 ppm slow, a low tone", 1.0 - 2000e-6, 997.0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Reading reading = readInPeriods(c.hz, c.step, kMeasured, 2);
    const ToneSpectrum spectrum(std::span(reading.output).first(kMeasured));
    EXPECT_LT(spectrum.worstOtherDbc(), -95.0);
    EXPECT_NEAR(spectrum.toneDb(), 20.0 * std::log10(kAmplitude), 0.02);
    double worstError = 0.0;
    for (std::size_t i = 0; i < reading.output.size(); ++i) {
      worstError = std::max(worstError, std::abs(reading.output[i] - toneAt(c.hz, reading.places[i])));
    }
    EXPECT_LT(worstError, 1e-4) << "each frame is the sound at its place";
  }
}

TEST(VariableRateResampler, StepsBeyondItsLimitsAreReadAtTheLimit) {
  VariableRateResampler resampler(1);
  std::vector<float> input(VariableRateResampler::framesBefore() + 2 * kPeriod + VariableRateResampler::framesAfter());
  std::vector<float> output(kPeriod);
  const double from = static_cast<double>(VariableRateResampler::framesBefore());
  EXPECT_NEAR(resampler.read(input, 0.0, 2.0, output), from + kPeriod * VariableRateResampler::kFastestStep, 1e-9);
  EXPECT_NEAR(resampler.read(input, 0.0, 0.5, output), from + kPeriod * VariableRateResampler::kSlowestStep, 1e-9);
}

}  // namespace
