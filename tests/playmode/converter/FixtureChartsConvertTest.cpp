// The chart files kept as fixtures (fixtures/, among them a 4,000-note seven-key chart with mixed 16th, 24th and
// 32nd grids) convert on either colour to the rows recorded for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "playmode/converter/ConverterFixture.h"
#include "playmode/converter/RecordedRows.h"

namespace playmode {
namespace {

namespace fs = std::filesystem;

using FixtureChartsConvertTest = ConverterFixture;

TEST_F(FixtureChartsConvertTest, EveryFixtureChartGivesItsRecordedRows) {
  std::vector<fs::path> charts;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VK_ROOT_DIR) / "tests/playmode/converter/fixtures")) {
    charts.push_back(entry.path());
  }
  std::sort(charts.begin(), charts.end());
  ASSERT_FALSE(charts.empty());
  for (const fs::path& chart : charts) {
    const std::string name = chart.filename().string();
    const std::string text = ScopedWorkingFolder::read(chart);
    const std::int32_t id = chart.extension() == ".vks" ? addVks(name, text, false) : addBms(name, text);
    for (const std::int32_t player1Blue : {0, 1}) {
      SCOPED_TRACE(name + " blue " + std::to_string(player1Blue));
      const Conversion conversion = convert(id, player1Blue);
      ASSERT_TRUE(conversion.converted);
      expectRecordedRows("fixtures/" + name + (player1Blue != 0 ? ", player 1 blue" : ", player 1 red"), conversion);
    }
  }
  EXPECT_TRUE(fScreens.empty());
}

}  // namespace
}  // namespace playmode
