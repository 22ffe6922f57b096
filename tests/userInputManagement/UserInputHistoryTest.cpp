/*
 * Checks the per-pointer sample ring. Each sample's velocity is measured from the oldest sample of
 * its stroke still among the last five. The flick is the strongest stored velocity, and reset
 * empties both samples and velocities. historyOf adds samples one at a time and calls
 * updateVelocity after each one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "userInputManagement/UserInputHistory.h"

namespace {

using userInputManagement::UserInputHistory;
using userInputManagement::UserInputSample;

constexpr std::int32_t kDown = 1;
constexpr std::int32_t kMove = 2;
constexpr std::int32_t kUp = 3;

struct VelocityCase {
  const char* name;
  std::vector<UserInputSample> samples;  // {x, y, time, state}, oldest first
  std::int32_t vx;
  std::int32_t vy;
};

// updateVelocity follows every addSample, because the flick reads the velocity stored with each
// sample.
UserInputHistory historyOf(const std::vector<UserInputSample>& samples) {
  UserInputHistory history;
  for (const UserInputSample& sample : samples) {
    history.addSample(sample);
    history.updateVelocity();
  }
  return history;
}

TEST(UserInputHistory, VelocityOfTheNewestSampleFromTheStartOfItsStroke) {
  const std::vector<VelocityCase> cases = {
      {"5 px in 10 ms", {{100, 200, 1000, kDown}, {105, 200, 1010, kMove}}, 500, 0},
      {"same time gives 0", {{100, 200, 1000, kDown}, {150, 260, 1000, kMove}}, 0, 0},
      {"a single down measures against itself", {{100, 200, 1000, kDown}}, 0, 0},
      {"the up of an earlier stroke is skipped",
       {{0, 0, 900, kUp}, {10, 10, 1000, kDown}, {20, 30, 1010, kMove}, {30, 50, 1020, kMove}},
       1000,
       2000},
      {"an up gets the velocity of the stroke it ends", {{0, 0, 1000, kDown}, {10, -20, 1020, kUp}}, 500, -1000},
      {"truncated toward zero", {{10, 10, 1000, kDown}, {9, 11, 1003, kMove}}, -333, 333},
      {"only the last five samples count",
       {{0, 0, 1000, kDown},
        {1000, 0, 1010, kMove},
        {1010, 0, 1020, kMove},
        {1020, 0, 1030, kMove},
        {1030, 0, 1040, kMove},
        {1040, 0, 1050, kMove}},
       1000,
       0},
      {"no stroke sample: measured from the oldest, empty one",
       {{9, 19, 1000, kUp}},
       (9 + 1) * 1000 / 2000,
       (19 + 1) * 1000 / 2000},
  };
  // In the five-sample case the down at 1000 has left the ring, so the newest sample is measured
  // from (1000, 0) at 1010: 40 px in 40 ms, 1000 per second. In the last case the up is no stroke
  // sample, so the ring's oldest, empty sample is used.
  for (const VelocityCase& c : cases) {
    const UserInputHistory history = historyOf(c.samples);
    EXPECT_EQ(history.newestVx(), c.vx) << c.name;
    EXPECT_EQ(history.newestVy(), c.vy) << c.name;
  }
}

TEST(UserInputHistory, FlickIsTheStrongestStoredVelocityEarlierWinningTies) {
  // Stored velocities: (0, 0), (1000, 0), (3000, 0), then (0, 3000), as strong as the one before it.
  UserInputHistory history =
      historyOf({{0, 0, 1000, kDown}, {10, 0, 1010, kMove}, {60, 0, 1020, kMove}, {0, 60, 1020, kMove}});
  std::int32_t vx = 0;
  std::int32_t vy = 0;
  history.getFlickVector(vx, vy);
  EXPECT_EQ(vx, 3000);
  EXPECT_EQ(vy, 0);
  // Two more samples push the down out of the ring: the newest is measured from (10, 0) at 1010 and is strongest.
  history.addSample({70, 0, 1030, kMove});
  history.updateVelocity();
  history.addSample({-400, 0, 1040, kMove});
  history.updateVelocity();
  history.getFlickVector(vx, vy);
  // -410 px in 30 ms is -13666.67 per second, truncated toward zero.
  EXPECT_EQ(vx, -13666);
  EXPECT_EQ(vy, 0);
}

TEST(UserInputHistory, ResetForgetsSamplesAndVelocitiesButKeepsTheRingPosition) {
  UserInputHistory history = historyOf({{0, 0, 1000, kDown}, {50, 0, 1010, kMove}});
  history.reset();
  std::int32_t vx = 1;
  std::int32_t vy = 1;
  history.getFlickVector(vx, vy);
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vy, 0);
  EXPECT_EQ(history.newest().time, UserInputSample::kNoTime);
  history.addSample({0, 0, 2000, kDown});
  history.updateVelocity();
  history.addSample({20, 0, 2010, kMove});
  history.updateVelocity();
  // 20 px in 10 ms from the new down gives 2000.
  EXPECT_EQ(history.newestVx(), 2000) << "the new stroke is measured from its own down";
}

TEST(UserInputHistory, ExtremePositionsAndTimesAreClampedNotOverflowed) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  UserInputHistory history = historyOf({{kMin, kMax, 1000, kDown}, {kMax, kMin, 1001, kMove}});
  // kMax minus kMin in 1 ms does not fit in 32 bits, so both velocity and flick saturate at the
  // limits.
  EXPECT_EQ(history.newestVx(), kMax);
  EXPECT_EQ(history.newestVy(), kMin);
  std::int32_t vx = 0;
  std::int32_t vy = 0;
  history.getFlickVector(vx, vy);
  EXPECT_EQ(vx, kMax);
  EXPECT_EQ(vy, kMin);
}

}  // namespace
