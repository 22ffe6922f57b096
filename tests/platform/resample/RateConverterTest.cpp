// A whole sound converted from one rate to another: band-limited (no images, no aliases, a flat band), with no
// delay, block by block.
#include "platform/resample/RateConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/ToneSpectrum.h"

namespace {

using resample::RateConverter;

// A level of 0.5 is 20·log10(0.5) ≈ −6.02 dB, the tone level the tests expect.
constexpr double kAmplitude = 0.5;
// Measurement starts at kMeasured / 2 inside 2 × kMeasured output frames, leaving 32768 frames on
// each side of the window.
constexpr std::size_t kMeasured = 65536;

std::vector<float> tone(double hz, std::uint32_t rate, std::size_t frames, unsigned channels) {
  // Interleaved: each frame's value is repeated across all its channels.
  std::vector<float> samples(frames * channels);
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = kAmplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    std::fill_n(samples.begin() + static_cast<std::ptrdiff_t>(i * channels), channels, static_cast<float>(value));
  }
  return samples;
}

// Converts in odd-sized blocks, as a loader that reads its source a block at a time, then flushes the filter's tail.
std::vector<float> convert(RateConverter& converter, const std::vector<float>& input, unsigned channels,
                           std::size_t outputFrames) {
  std::vector<float> output(outputFrames * channels);
  std::size_t read = 0;
  std::size_t written = 0;
  constexpr std::size_t kBlockFrames = 4093;
  // Stops when the input is used up or the output is full; progress may cover only part of a
  // block, so both positions advance by what process reports.
  while (read < input.size() / channels && written < outputFrames) {
    const std::size_t frames = std::min(kBlockFrames, input.size() / channels - read);
    const RateConverter::Progress progress =
        converter.process(std::span(input).subspan(read * channels, frames * channels),
                          std::span(output).subspan(written * channels));
    read += progress.framesRead;
    written += progress.framesWritten;
  }
  // The filter's tail goes into whatever room is left, and the frames written in total must equal
  // exactly the frames asked for.
  written += converter.flush(std::span(output).subspan(written * channels)).framesWritten;
  EXPECT_EQ(written, outputFrames);
  return output;
}

std::vector<double> channel(const std::vector<float>& interleaved, unsigned channels, unsigned which,
                            std::size_t from, std::size_t count) {
  std::vector<double> samples(count);
  // Frame from + i of channel `which` sits at (from + i) × channels + which in the interleaved
  // buffer.
  for (std::size_t i = 0; i < count; ++i) samples[i] = interleaved[(from + i) * channels + which];
  return samples;
}

struct ConversionCase {
  const char* name;
  std::uint32_t from;
  std::uint32_t to;
  double hz;
  unsigned channels;
};

TEST(RateConverter, ATonePassesAtItsLevelOnTimeWithNothingElseBesideIt) {
  const ConversionCase cases[] = {
      {"44.1 to 48 kHz, 997 Hz", 44100, 48000, 997.0, 2},
      {"44.1 to 48 kHz, 9973 Hz", 44100, 48000, 9973.0, 2},
      {"44.1 to 48 kHz, 15991 Hz, mono", 44100, 48000, 15991.0, 1},
      {"22.05 to 48 kHz", 22050, 48000, 4999.0, 2},
      {"48 to 44.1 kHz", 48000, 44100, 9973.0, 2},
      {"192 to 48 kHz", 192000, 48000, 15991.0, 2},
      {"rates in no small ratio", 44101, 48000, 9973.0, 2},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    RateConverter converter(c.from, c.to, c.channels);
    ASSERT_TRUE(converter.usable());
    const std::size_t outputFrames = 2 * kMeasured;
    // Rounds down; for 44.1 to 48 kHz, 131072 × 44100 / 48000 = 120422.4 gives 120422 input
    // frames.
    const std::size_t inputFrames = outputFrames * c.from / c.to;
    const std::vector<float> output = convert(converter, tone(c.hz, c.from, inputFrames, c.channels), c.channels,
                                              outputFrames);
    for (unsigned which = 0; which < c.channels; ++which) {
      const std::vector<double> measured = channel(output, c.channels, which, kMeasured / 2, kMeasured);
      const ToneSpectrum spectrum(measured);
      // Everything in the spectrum besides the tone must stay more than 100 dB below it.
      EXPECT_LT(spectrum.worstOtherDbc(), -100.0);
      // The tone must come through at −6.02 dB, within 0.02 dB.
      EXPECT_NEAR(spectrum.toneDb(), 20.0 * std::log10(kAmplitude), 0.02);
      // Output frame k is the sound at input frame k × from / to: on time, to within the filter's error.
      double worstError = 0.0;
      for (std::size_t i = 0; i < measured.size(); ++i) {
        // The time of output frame n is n / to seconds, and the expected value is the source sine
        // at that time, so any delay shows up as error; for example, frame 32768 at 48 kHz is
        // 0.6827 s.
        const double at = static_cast<double>(kMeasured / 2 + i) / c.to;
        worstError = std::max(worstError, std::abs(measured[i] - kAmplitude * std::sin(2.0 * std::numbers::pi * c.hz * at)));
      }
      EXPECT_LT(worstError, 1e-4);
    }
  }
}

// 4 × 2 × kMeasured input frames at a quarter of the rate give the 2 × kMeasured output frames; 30
// kHz lies above 48 kHz's 24 kHz limit.
TEST(RateConverter, WhatTheLowerRateCannotHoldIsRemovedNotFolded) {
  // 30 kHz at 192 kHz would fold to 18 kHz at 48 kHz.
  RateConverter converter(192000, 48000, 1);
  ASSERT_TRUE(converter.usable());
  const std::vector<float> output = convert(converter, tone(30000.0, 192000, 4 * 2 * kMeasured, 1), 1, 2 * kMeasured);
  double loudest = 0.0;
  for (std::size_t i = kMeasured / 2; i < kMeasured / 2 + kMeasured; ++i) loudest = std::max<double>(loudest, std::abs(output[i]));
  // −100 dB below 0.5 means no output sample in the window may reach about 5e-6.
  EXPECT_LT(20.0 * std::log10(loudest / kAmplitude), -100.0);
}

TEST(RateConverter, RatesItCannotConvertBetweenLeaveItUnusable) {
  struct Rates {
    std::uint32_t from;
    std::uint32_t to;
  };
  // Beyond 16 times down or 256 times up, and a rate of 0.
  for (const Rates rates : {Rates{0, 48000}, Rates{48000, 0}, Rates{1, 48000}, Rates{48000, 1}}) {
    SCOPED_TRACE(std::to_string(rates.from) + " to " + std::to_string(rates.to));
    RateConverter converter(rates.from, rates.to, 2);
    EXPECT_FALSE(converter.usable());
    // 64 samples are 32 stereo frames; an unusable converter must read none of them and write
    // nothing.
    std::vector<float> input(64, 1.0f);
    std::vector<float> output(64);
    const RateConverter::Progress progress = converter.process(input, output);
    EXPECT_EQ(progress.framesRead, 0u);
    EXPECT_EQ(progress.framesWritten, 0u);
  }
}

}  // namespace
