// Following the play clock, reading by reading as the render thread does (10 ms periods at 48 kHz): a device that
// keeps time, even one that tells its position only in steps, is read at exactly its own rate; one whose clock runs
// off is followed, the music never more than about a millisecond off the clock, and never read faster or slower
// than 2000 ppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "soundManagement/wasapiLib/clock_follower.h"

namespace {

using soundManagement::wasapiLib::clock_follower;

constexpr std::uint32_t kRate = 48000;
constexpr std::uint64_t kPeriodFrames = 480;

struct FollowCase {
  const char* name;
  int ppm;                   // how fast the device's clock runs
  std::uint64_t stepFrames;  // the device tells its position in steps of this many frames (1: every frame)
  bool exactRate;            // every rate given is exactly 1
};

TEST(ClockFollower, KeepsTheMusicOnTheClockWhateverTheDevicesOwnClockDoes) {
  const FollowCase cases[] = {
      {"a device that keeps time", 0, 1, true},
      {"one that tells its position in steps of 256 frames", 0, 256, true},
      {"one 1000 ppm slow", -1000, 1, false},
      {"one 1000 ppm fast, in steps of 256 frames", 1000, 256, false},
      {"one 100 ppm slow", -100, 1, false},
  };
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    clock_follower follower;
    follower.start(kRate);
    double ahead = 0.0;  // music frames read beyond the device's frames
    double worstOff = 0.0;
    bool onlyExact = true;
    constexpr int kTenMinutes = 60000;
    for (int period = 1; period <= kTenMinutes; ++period) {
      const std::uint64_t written = period * kPeriodFrames;
      const std::uint64_t played = written / c.stepFrames * c.stepFrames;
      const double seconds = static_cast<double>(written) / (kRate * (1.0 + c.ppm / 1e6));
      const auto time = static_cast<std::uint64_t>(1e9 + seconds * 1e7);
      const double rate = follower.rate_for(played, time, ahead);
      onlyExact = onlyExact && rate == 1.0;
      EXPECT_LE(std::abs(rate - 1.0), 0.002 + 1e-12);
      ahead += (rate - 1.0) * kPeriodFrames;
      // Where the music heard is against the clock: the device's frames and what was read beyond them, against the
      // clock's frames.
      const double off = static_cast<double>(written) + ahead - seconds * kRate;
      worstOff = std::max(worstOff, std::abs(off));
    }
    EXPECT_EQ(onlyExact, c.exactRate);
    EXPECT_LT(worstOff, 1.1 * kRate / 1000.0) << "frames";
  }
}

}  // namespace
