// The device timeline against devices as they are: a clock some hundred ppm off, a position that moves in steps (a
// plugin device moves a server cycle at a time, some cards a period), looks whose time is known only within a couple
// of milliseconds (a thread held up around the call). None of it is a loss over ten minutes, nor does a late look
// shorten an underrun; a position that stands still for 45 ms is one, counted once with all it lost, also what it
// lost after a look found it stalled.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/audio/DeviceTimeline.h"

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kPeriodFrames = 480;
constexpr std::uint32_t kBufferFrames = 960;
constexpr std::int64_t kPeriodNanoseconds = 10'000'000;
constexpr std::int64_t kUncertaintyNanoseconds = 2'000'000;

struct SimulatedDevice {
  int ppm;
  std::uint64_t step;  // frames the position moves at a time
  std::int64_t stillFrom = -1;  // ns; -1: never stands still
  std::int64_t stillFor = 0;
};

// A renderer that writes a period whenever one fits, and a look at the device every period, late by up to 2 ms and
// with its time known within 2 ms either side; the time runs for `duration` (ns). The timeline's reading at the end.
DeviceTimeline::Reading play(const SimulatedDevice& device, std::int64_t duration) {
  DeviceTimeline timeline(kRate, kBufferFrames);
  std::uint64_t written = kPeriodFrames;
  timeline.wrote(kPeriodFrames);
  timeline.start(0);
  std::uint32_t noise = 12345;  // a fixed pseudo-random sequence
  const auto next = [&noise](std::int64_t range) {
    noise = noise * 1103515245 + 12345;
    return static_cast<std::int64_t>((noise >> 8) % static_cast<std::uint32_t>(range));
  };
  for (std::int64_t tick = kPeriodNanoseconds; tick < duration; tick += kPeriodNanoseconds) {
    const std::int64_t time = tick + next(kUncertaintyNanoseconds);
    std::int64_t playing = time;
    if (device.stillFrom >= 0 && time > device.stillFrom) {
      playing = time - std::min(time - device.stillFrom, device.stillFor);
    }
    const std::uint64_t played = static_cast<std::uint64_t>(static_cast<__int128>(playing) * kRate *
                                                            (1'000'000 + device.ppm) / 1'000'000'000'000'000LL) /
                                 device.step * device.step;
    timeline.observe(std::int64_t{kBufferFrames} - static_cast<std::int64_t>(written - played),
                     time - next(kUncertaintyNanoseconds), time + next(kUncertaintyNanoseconds));
    while (written + kPeriodFrames - played <= kBufferFrames) {
      timeline.wrote(kPeriodFrames);
      written += kPeriodFrames;
    }
  }
  return timeline.reading();
}

TEST(DeviceTimeline, AClockSomeHundredPpmOffIsNoLossOverTenMinutesWhateverStepsItsPositionMovesIn) {
  constexpr std::int64_t kTenMinutes = 600'000'000'000;
  for (const int ppm : {-1000, -100, 100, 1000}) {
    for (const std::uint64_t step : {1u, 256u, 480u}) {
      SCOPED_TRACE(testing::Message() << ppm << " ppm, steps of " << step);
      const DeviceTimeline::Reading reading = play({ppm, step}, kTenMinutes);
      EXPECT_EQ(reading.underruns, 0u);
      EXPECT_EQ(reading.lostFrames, 0u);
    }
  }
}

TEST(DeviceTimeline, APositionThatStandsStillForFortyFiveMillisecondsLostThem) {
  constexpr std::int64_t kTenSeconds = 10'000'000'000;
  for (const int ppm : {-1000, 1000}) {
    for (const std::uint64_t step : {1u, 256u}) {
      SCOPED_TRACE(testing::Message() << ppm << " ppm, steps of " << step);
      const DeviceTimeline::Reading reading = play({ppm, step, 5'003'000'000, 45'000'000}, kTenSeconds);
      EXPECT_EQ(reading.underruns, 1u);
      // What it lost, within what the steps, the drift and the time of the looks leave unknown: each look that
      // finds it still may miss the uncertain time before it and after the look before.
      constexpr std::uint64_t kLooksWhileStill = 3;
      constexpr std::uint64_t kUnknown = kLooksWhileStill * 2 * kUncertaintyNanoseconds * kRate / 1'000'000'000 + 96;
      EXPECT_LE(reading.lostFrames, 2160 + step + kUnknown);
      EXPECT_GE(reading.lostFrames, 2160 - step - kUnknown);
    }
  }
}

// The renderer was held up, and so was the look before the device ran dry, inside the call, after the device had
// told its position: that look's time is late. The loss runs from when the data really ran out.
TEST(DeviceTimeline, ALookHeldUpInTheCallJustBeforeTheDeviceRunsDryDoesNotShortenTheLoss) {
  constexpr std::int64_t kMillisecond = 1'000'000;
  DeviceTimeline timeline(kRate, kBufferFrames);
  timeline.wrote(kPeriodFrames);
  timeline.start(0);
  timeline.observe(kPeriodFrames, 0, 0);
  timeline.wrote(kPeriodFrames);
  timeline.observe(0, 0, 0);
  timeline.observe(kPeriodFrames, 10 * kMillisecond, 10 * kMillisecond);
  timeline.wrote(kPeriodFrames);
  timeline.observe(0, 10 * kMillisecond, 10 * kMillisecond);  // the data runs out at 30 ms
  timeline.observe(kPeriodFrames, 20 * kMillisecond, 23 * kMillisecond);
  timeline.ranDry();
  timeline.restarted(kPeriodFrames, 40 * kMillisecond);
  timeline.observe(kBufferFrames - kPeriodFrames / 2, 45 * kMillisecond, 45 * kMillisecond);
  EXPECT_EQ(timeline.reading().underruns, 1u);
  EXPECT_EQ(timeline.reading().lostFrames, 10 * kRate / 1000);
}

}  // namespace
