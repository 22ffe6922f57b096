// A time advanced by many equal grid steps at once is the time a loop of single additions gives, to the last bit:
// within a binade, across binade ends, with steps that end in exactly half a unit of the sum (ties to even), steps
// too small to move the sum, subnormal steps, overflow, and the grids and tempi of real charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "playmode/converter/ChartTimeMath.h"
#include "playmode/converter/ConverterFixture.h"

namespace playmode {
namespace {

double addOneByOne(double time, double step, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    time += step;
  }
  return time;
}

struct AdditionCase {
  const char* name;
  double time;
  double step;
  std::int64_t count;
};

TEST(ChartTimeMathTest, RepeatedAdditionIsTheLoopOfAdditionsToTheLastBit) {
  const double unitAt1024 = std::ldexp(1.0, -42);  // the spacing of doubles in [1024, 2048)
  const double smallest = std::numeric_limits<double>::denorm_min();
  const double largest = std::numeric_limits<double>::max();
  const std::vector<AdditionCase> cases{
      {"no addition", 1000.0, 1.0 / 3, 0},
      {"one addition", 1000.0, 1.0 / 3, 1},
      {"two additions", 1000.0, 1.0 / 3, 2},
      {"three additions", 1000.0, 1.0 / 3, 3},
      {"a 96-position bar at 150 BPM from the chart start", 0.0, 1600.0 / 96, 96},
      {"a 2^17-position bar at 175.5 BPM late in a chart", 123456.789, 60000 / (175.5 * 0.25) / 131072, 131071},
      {"a third of a millisecond from 0 across twenty binades", 0.0, 1.0 / 3, 1 << 20},
      {"a step of one and a half units: ties from an even sum", 1024.0, 3 * unitAt1024 / 2, 5000},
      {"a step of one and a half units: ties from an odd sum", 1024.0 + unitAt1024, 3 * unitAt1024 / 2, 5000},
      {"a step of one and a half units entering the binade on an odd sum", 1024.0 - unitAt1024 / 2,
       3 * unitAt1024 / 2, 5000},
      {"a step of half a unit: ties that never move an even sum", 1024.0, unitAt1024 / 2, 5000},
      {"a step of half a unit from an odd sum: one move, then none", 1024.0 + unitAt1024, unitAt1024 / 2, 5000},
      {"a step of two and a half units across the binade end", 2048.0 - 1000 * unitAt1024, 5 * unitAt1024 / 2,
       5000},
      {"a step too small to move the sum", 1e9, 1e-9, 1 << 20},
      {"subnormal steps from 0 into the normal numbers", 0.0, 3 * smallest, 1 << 20},
      {"subnormal steps just below the smallest normal number", std::numeric_limits<double>::min() - 5 * smallest,
       smallest, 100},
      {"sums up to the largest double and past it", largest / 2, largest / 8, 10},
      {"a step of infinity", 5.0, std::numeric_limits<double>::infinity(), 4},
      {"a step of 0", 5.0, 0.0, 4},
      {"a time of infinity", std::numeric_limits<double>::infinity(), 1.0, 4},
      {"a negative time", -1000.0, 0.7, 3000},
  };
  for (const AdditionCase& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(exactText(addRepeatedly(test.time, test.step, test.count)),
              exactText(addOneByOne(test.time, test.step, test.count)));
  }
}

// Grid steps as charts make them: a tempo, a grid of a few to 2^17 positions, a bar length, from a time in a chart.
TEST(ChartTimeMathTest, RepeatedAdditionMatchesTheLoopForChartLikeSteps) {
  std::mt19937_64 random(20240614);
  std::uniform_real_distribution<double> bpm(30.0, 400.0);
  std::uniform_real_distribution<double> start(0.0, 600000.0);
  std::uniform_int_distribution<int> gridPower(0, 17);
  std::uniform_int_distribution<int> odd(1, 9);
  const double factors[] = {1.0, 0.5, 0.75, 0.54, 1.3, 0.03};
  for (int i = 0; i < 3000; ++i) {
    const std::int64_t positions = (std::int64_t{1} << gridPower(random)) * (2 * odd(random) - 1) % 131072 + 1;
    const double factor = factors[i % 6];
    const double step = 60000 / (bpm(random) * 0.25) / (static_cast<double>(positions) / factor);
    const double time = i % 4 == 0 ? 0.0 : start(random);
    const std::int64_t count = std::min<std::int64_t>(positions, 4096 + i);
    ASSERT_EQ(exactText(addRepeatedly(time, step, count)), exactText(addOneByOne(time, step, count)))
        << exactText(time) << " + " << count << " x " << exactText(step);
  }
}

}  // namespace
}  // namespace playmode
