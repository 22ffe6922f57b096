// The render thread's reading of the music: sample for sample at its own rate from a whole frame; band-limited
// between frames at any other rate or from a part of a frame, with nothing but the tone heard; put on a whole frame
// very near it; cut where the music ends.
#include "soundManagement/wasapiLib/music_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/ToneSpectrum.h"

namespace {

using soundManagement::wasapiLib::music_reader;

constexpr unsigned kChannels = 2;
constexpr std::size_t kPeriod = 480;
constexpr double kRate = 48000.0;
constexpr double kAmplitude = 8000.0;  // a halved music's loud tone

std::vector<std::int16_t> tone(double hz, std::size_t frames) {
  std::vector<std::int16_t> music(frames * kChannels);
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = kAmplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
    music[i * kChannels] = static_cast<std::int16_t>(std::lround(value));
    music[i * kChannels + 1] = static_cast<std::int16_t>(-std::lround(value));
  }
  return music;
}

class MusicReader : public ::testing::Test {
 protected:
  void SetUp() override { fReader.prepare(kChannels, kPeriod); }

  // Reads periods at `rate` from frame 1000 on (the music's start is a step, away from what is measured) until
  // `frames` are read; the left channel.
  std::vector<double> readAt(const std::vector<std::int16_t>& music, double rate, std::size_t frames) {
    std::vector<double> left;
    std::vector<std::int16_t> period(kPeriod * kChannels);
    music_reader::place at{1000, 0.0};
    while (left.size() < frames) {
      const music_reader::result read = fReader.read(music, at, rate, period.data(), kPeriod);
      EXPECT_EQ(read.samples, kPeriod * kChannels);
      for (std::size_t k = 0; k < kPeriod; ++k) {
        left.push_back(period[k * kChannels]);
        EXPECT_EQ(period[k * kChannels + 1], -period[k * kChannels]) << "each channel read alike";
      }
      at = read.next;
    }
    left.resize(frames);
    return left;
  }

  music_reader fReader;
};

TEST_F(MusicReader, AtItsOwnRateFromAWholeFrameTheMusicIsReadSampleForSample) {
  const std::vector<std::int16_t> music = tone(15991.0, 4 * kPeriod);
  std::vector<std::int16_t> period(kPeriod * kChannels);
  const music_reader::result read = fReader.read(music, {kPeriod, 0.0}, 1.0, period.data(), kPeriod);
  EXPECT_EQ(read.samples, kPeriod * kChannels);
  EXPECT_EQ(read.next.frame, 2 * kPeriod);
  EXPECT_EQ(read.next.fraction, 0.0);
  EXPECT_TRUE(std::equal(period.begin(), period.end(), music.begin() + kPeriod * kChannels));
}

// A card some ppm off the play clock: what is heard is the tone at its level, a hair higher or lower, and nothing
// else (a straight line between samples would dull a high tone and add its images).
TEST_F(MusicReader, OffItsOwnRateAToneIsReadAtItsLevelWithNothingElseBesideIt) {
  constexpr std::size_t kMeasured = 65536;
  const std::vector<std::int16_t> music = tone(15991.0, 1000 + kMeasured + 4 * kPeriod);
  const ToneSpectrum exact(readAt(music, 1.0, kMeasured));
  for (const double ppm : {20.0, -100.0, 1000.0, -2000.0}) {
    SCOPED_TRACE(ppm);
    const ToneSpectrum spectrum(readAt(music, 1.0 + ppm * 1e-6, kMeasured));
    EXPECT_NEAR(spectrum.toneDb(), exact.toneDb(), 0.05);
    EXPECT_LT(spectrum.worstOtherDbc(), -90.0);
  }
}

// At its own rate from a part of a frame the music is read between its frames, the part kept; within a
// ten-thousandth of a whole frame it is put on that frame and read sample for sample.
TEST_F(MusicReader, AtItsOwnRateFromAPartOfAFrameTheMusicIsReadThereOrPutOnAWholeFrameVeryNearIt) {
  const std::vector<std::int16_t> music = tone(997.0, 4 * kPeriod);
  std::vector<std::int16_t> period(kPeriod * kChannels);
  struct PartCase {
    double fraction;
    music_reader::place next;
    bool sampleForSample;
  };
  const PartCase cases[] = {
      {0.3, {2 * kPeriod, 0.3}, false},
      {0.00005, {2 * kPeriod, 0.0}, true},
      {0.99995, {2 * kPeriod + 1, 0.0}, true},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.fraction);
    const music_reader::result read = fReader.read(music, {kPeriod, c.fraction}, 1.0, period.data(), kPeriod);
    EXPECT_EQ(read.samples, kPeriod * kChannels);
    EXPECT_EQ(read.next.frame, c.next.frame);
    EXPECT_NEAR(read.next.fraction, c.next.fraction, 1e-9);
    const auto first = music.begin() + static_cast<std::ptrdiff_t>((c.next.frame - kPeriod) * kChannels);
    EXPECT_EQ(std::equal(period.begin(), period.end(), first), c.sampleForSample);
    // Between frames: within a step of a 997 Hz tone of the frame before.
    for (std::size_t k = 0; k < kPeriod; ++k) {
      EXPECT_NEAR(period[k * kChannels], music[(kPeriod + k) * kChannels], 0.15 * kAmplitude) << k;
    }
  }
}

TEST_F(MusicReader, APeriodThatReachesTheMusicsEndIsCutThere) {
  const std::vector<std::int16_t> music = tone(997.0, kPeriod + 100);
  std::vector<std::int16_t> period(kPeriod * kChannels, 7);
  struct EndCase {
    const char* name;
    music_reader::place from;
    double rate;
    std::size_t frames;
  };
  const EndCase cases[] = {
      {"sample for sample", {kPeriod, 0.0}, 1.0, 100},
      {"off its rate", {kPeriod, 0.5}, 1.001, 100},
      {"slower, from a part of a frame", {kPeriod, 0.5}, 0.999, 100},
      {"slower, from a whole frame: no more frames than the music has left", {kPeriod, 0.0}, 0.99998, 100},
      {"at its end", {kPeriod + 100, 0.0}, 1.0, 0},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const music_reader::result read = fReader.read(music, c.from, c.rate, period.data(), kPeriod);
    EXPECT_EQ(read.samples, c.frames * kChannels);
    EXPECT_GE(read.next.frame, kPeriod + 100) << "the next period starts past the end";
  }
}

}  // namespace
