// Following the play clock, reading by reading as the render thread does (10 ms periods at 48 kHz, the music put on a
// whole frame when it is read at its own rate within a ten-thousandth of one): a device that keeps time, even one that
// tells its position only in steps or late, is read at exactly its own rate; one whose clock runs off is followed,
// the music never more than about a millisecond off the clock, never read faster or slower than 2000 ppm, and so
// smoothly that a high tone read at those rates carries nothing beside it; a music left at a part of a frame is
// brought back onto a whole one and read sample for sample again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "soundManagement/wasapiLib/clock_follower.h"
#include "support/ToneSpectrum.h"

namespace {

using soundManagement::wasapiLib::clock_follower;

constexpr std::uint32_t kRate = 48000;
constexpr std::uint64_t kPeriodFrames = 480;
constexpr int kPeriodsASecond = 100;

struct Device {
  int ppm = 0;                   // how fast its clock runs
  std::uint64_t stepFrames = 1;  // it tells its position in steps of this many frames (1: every frame)
  double lateMicroseconds = 0;   // the time of a reading is off by up to this much (a held-up thread)
};

// What the follower made of a device's clock: every rate, where the music stood against the clock at worst and at
// the end (frames), and the music's place at the start of every period.
struct Following {
  std::vector<double> rates;
  std::vector<double> places;
  double worstOff = 0.0;
  double lastOff = 0.0;
};

Following follow(const Device& device, int periods, double startFraction = 0.0) {
  clock_follower follower;
  follower.start(kRate);
  Following result;
  double place = startFraction;  // the music's place, in music frames
  std::uint32_t scatter = 1;
  for (int period = 1; period <= periods; ++period) {
    const std::uint64_t written = period * kPeriodFrames;
    const std::uint64_t played = written / device.stepFrames * device.stepFrames;
    const double seconds = static_cast<double>(written) / (kRate * (1.0 + device.ppm / 1e6));
    scatter = scatter * 1103515245u + 12345u;
    const double late = device.lateMicroseconds * 1e-6 * static_cast<double>(scatter >> 16) / 65536.0;
    const auto time = static_cast<std::uint64_t>(1e9 + (seconds + late) * 1e7);
    const double whole = std::floor(place);
    const double rate = follower.rate_for(played, time, place - static_cast<double>(written - kPeriodFrames),
                                          place - whole);
    EXPECT_LE(std::abs(rate - 1.0), 0.002 + 1e-12);
    if (rate == 1.0 && (place - whole < 1e-4 || place - whole > 1.0 - 1e-4)) place = std::round(place);
    result.rates.push_back(rate);
    result.places.push_back(place);
    place += rate * kPeriodFrames;
    // Where the music heard is against the clock: its place against the clock's frames.
    result.lastOff = place - seconds * kRate;
    result.worstOff = std::max(result.worstOff, std::abs(result.lastOff));
  }
  return result;
}

TEST(ClockFollower, ADeviceThatKeepsTimeIsReadAtExactlyItsOwnRate) {
  const Device devices[] = {{}, {0, 256, 0}, {0, 1, 300}};
  for (const Device& device : devices) {
    SCOPED_TRACE(testing::Message() << device.ppm << " ppm, steps of " << device.stepFrames << ", late by "
                                    << device.lateMicroseconds << " us");
    const Following following = follow(device, 10 * 60 * kPeriodsASecond);
    EXPECT_TRUE(std::all_of(following.rates.begin(), following.rates.end(), [](double rate) { return rate == 1.0; }));
    EXPECT_LT(following.worstOff, 0.5 * kRate / 1000.0) << "frames";
  }
}

// A 15,991 Hz tone read at the rates given, on the device's own timeline: the tone alone in every stretch from the
// first second on (reading at a rate that changes in steps adds sidebands beside it), within about a millisecond of
// the clock however long it plays.
TEST(ClockFollower, ADeviceWhoseClockRunsOffIsFollowedSmoothlyWithinAMillisecond) {
  const Device devices[] = {{1000, 1, 20}, {-1000, 1, 20}, {20, 1, 20}, {-100, 1, 200}, {1000, 256, 0}};
  for (const Device& device : devices) {
    SCOPED_TRACE(testing::Message() << device.ppm << " ppm, steps of " << device.stepFrames << ", late by "
                                    << device.lateMicroseconds << " us");
    constexpr int kSeconds = 40;
    const Following following = follow(device, kSeconds * kPeriodsASecond);
    EXPECT_LT(following.worstOff, 1.5 * kRate / 1000.0) << "frames";
    EXPECT_LT(std::abs(following.lastOff), 0.5 * kRate / 1000.0) << "frames";
    std::vector<double> heard;
    for (std::size_t period = 0; period < following.rates.size(); ++period) {
      for (std::uint64_t frame = 0; frame < kPeriodFrames; ++frame) {
        const double place = following.places[period] + static_cast<double>(frame) * following.rates[period];
        heard.push_back(std::sin(2.0 * std::numbers::pi * 15991.0 * place / kRate));
      }
    }
    // A device that tells its position only in steps is followed as smoothly from its third second on.
    const int firstSecond = device.stepFrames == 1 ? 1 : 3;
    double worst = -200.0;
    for (int second = firstSecond; second < kSeconds - 1; ++second) {
      const ToneSpectrum spectrum(std::span<const double>(heard).subspan(static_cast<std::size_t>(second) * kRate, 32768));
      worst = std::max(worst, spectrum.worstOtherDbc());
    }
    EXPECT_LT(worst, -85.0);
  }
}

TEST(ClockFollower, AMusicAtAPartOfAFrameIsBroughtGentlyOntoAWholeOneAndReadSampleForSample) {
  const Following following = follow(Device{}, 30 * kPeriodsASecond, 0.4);
  EXPECT_EQ(following.rates.back(), 1.0);
  EXPECT_EQ(following.places.back(), std::floor(following.places.back()));
  EXPECT_LT(std::abs(following.lastOff), 0.5) << "frames: onto the nearest whole frame";
  double largestStep = 0.0;
  for (std::size_t period = 1; period < following.rates.size(); ++period) {
    largestStep = std::max(largestStep, std::abs(following.rates[period] - following.rates[period - 1]));
  }
  EXPECT_LT(largestStep, 1e-6) << "never a step of a ppm";
}

}  // namespace
