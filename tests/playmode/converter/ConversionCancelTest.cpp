// A conversion whose caller cancels it (play mode: the window was closed) stops at the next bar, object or few dozen
// lines after the first yes, gives false with one log line and no error screen; play mode's watch asks the kit at
// most every 100 ms of its clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/kit/KitTestSeams.h"
#include "playmode/converter/CMusicalScoreFileConvertManager.h"
#include "playmode/converter/ClosedWindowWatch.h"
#include "playmode/converter/ConverterFixture.h"
#include "playmode/converter/RecordedRows.h"

namespace playmode {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoppedLine = "chart conversion stopped at its caller's request";

class ConversionCancelTest : public ConverterFixture {
 protected:
  std::int32_t addFixture(const std::string& name) {
    const std::string chart = ScopedWorkingFolder::read(fs::path(VK_ROOT_DIR) / "tests/playmode/converter/fixtures" / name);
    return addBms(name, chart);
  }
  std::int32_t addDemoVks(const std::string& name) {
    const std::string chart = ScopedWorkingFolder::read(fs::path(VK_ROOT_DIR) / "game/data/aurora_drive" / name);
    return addVks(name, chart, true);
  }

  Conversion convertWith(std::int32_t chartId, const std::function<bool()>& cancelled) {
    Conversion conversion;
    conversion.converted = CMusicalScoreFileConvertManager::convert(
        fRegistry, chartId, conversion.rows1P, conversion.rows2P, conversion.objNum, conversion.musicStart, cancelled);
    return conversion;
  }
};

TEST_F(ConversionCancelTest, TheFirstYesStopsTheConversionWithOneLogLineAndNoScreen) {
  struct CancelCase {
    const char* name;
    std::int32_t chartId;
    int noesBeforeYes;
  };
  const std::int32_t mixedGrid = addFixture("mixed-grid-4000.bme");
  const std::int32_t fineGrid = addFixture("fine-grid.bms");
  const std::int32_t ownFormat = addDemoVks("aurora_hard.vks");
  const std::vector<CancelCase> cases{
      {"BMS, cancelled before anything was asked", mixedGrid, 0},
      {"BMS, cancelled while its lines are read", mixedGrid, 3},
      {"BMS, cancelled at a bar", mixedGrid, 60},
      {"BMS of fine grids, cancelled at a bar", fineGrid, 5},
      {"own format, cancelled before anything was asked", ownFormat, 0},
      {"own format, cancelled at an object", ownFormat, 8},
  };
  for (const CancelCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::size_t linesBefore = logLinesWith(kStoppedLine).size();
    int questions = 0;
    const Conversion conversion = convertWith(test.chartId, [&] { return ++questions > test.noesBeforeYes; });
    EXPECT_FALSE(conversion.converted);
    EXPECT_EQ(questions, test.noesBeforeYes + 1);
    EXPECT_EQ(logLinesWith(kStoppedLine).size(), linesBefore + 1);
  }
  EXPECT_TRUE(fScreens.empty());
}

// Asking changes nothing in the rows.
TEST_F(ConversionCancelTest, AConversionNeverCancelledGivesItsRecordedRows) {
  const std::int32_t chart = addFixture("mixed-grid-4000.bme");
  int questions = 0;
  const Conversion conversion = convertWith(chart, [&] { return ++questions < 0; });
  ASSERT_TRUE(conversion.converted);
  EXPECT_GE(questions, 2 * 250);  // at least at every bar of both passes
  expectRecordedRows("fixtures/mixed-grid-4000.bme, player 1 red", conversion);
}

TEST_F(ConversionCancelTest, ClosedWindowWatchAsksTheKitAtMostEvery100Milliseconds) {
  KitTestUseVirtualClock(true);
  ClosedWindowWatch watch;
  EXPECT_FALSE(watch());
  KitTestCloseWindow();
  EXPECT_FALSE(watch());  // asked just now
  KitTestAdvanceClock(ClosedWindowWatch::kAskEveryMilliseconds - 1);
  EXPECT_FALSE(watch());
  KitTestAdvanceClock(1);
  EXPECT_TRUE(watch());
  EXPECT_TRUE(watch());
  KitTestUseVirtualClock(false);
}

// What play mode does: the window closed, the conversion stops at its first question to the watch.
TEST_F(ConversionCancelTest, AClosedWindowStopsTheConversion) {
  const std::int32_t chart = addFixture("mixed-grid-4000.bme");
  KitTestCloseWindow();
  EXPECT_FALSE(convertWith(chart, ClosedWindowWatch()).converted);
  EXPECT_EQ(logLinesWith(kStoppedLine).size(), 1U);
  EXPECT_TRUE(fScreens.empty());
}

}  // namespace
}  // namespace playmode
