// The demo charts shipped in game/data, found by the start-up scan, convert without a fault on either colour: rows
// in hit order, every row with notes, both sides of equal size, long notes of a positive length; and the rows are
// those recorded for them.
#include <gtest/gtest.h>

#include <filesystem>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoCreator.h"
#include "playmode/converter/ConverterFixture.h"
#include "playmode/converter/RecordedRows.h"

namespace playmode {
namespace {

void expectSaneRows(const TimeSlotList& rows, std::int32_t objNum) {
  ASSERT_FALSE(rows.empty());
  std::int32_t notes = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CTimeSlot& row = rows[i];
    EXPECT_GT(row.fObjNum, 0) << i;
    EXPECT_GE(row.fHitTime, 0.0) << i;
    EXPECT_LT(row.fEarlyAppearTime, row.fAppearTime) << i;
    EXPECT_LT(row.fAppearTime, row.fHitTime) << i;
    if (i > 0) {
      EXPECT_LT(rows[i - 1].fHitTime, row.fHitTime) << i;
    }
    for (const CChannelObj& obj : row.fChannelObj) {
      EXPECT_TRUE(obj.fValue == -1 || obj.fValue >= 1) << i;
    }
    notes += row.fObjNum;
  }
  EXPECT_EQ(notes, objNum);
}

using DemoChartsConvertTest = ConverterFixture;

TEST_F(DemoChartsConvertTest, EveryDemoChartConvertsCleanly) {
  std::filesystem::copy(std::filesystem::path(VK_ROOT_DIR) / "game" / "data", fFolder.path() / "data",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  fileManagement::musicalScore::CMusicalScoreFileInfoCreator::registMusicalScoreFileInfo(fRegistry, "data");
  const auto charts = static_cast<std::int32_t>(fRegistry.musicalScoreFileInfoList().size());
  ASSERT_GE(charts, 7);  // three own-format charts, four BMS charts (two of them with a blue file)
  for (std::int32_t id = 0; id < charts; ++id) {
    for (const std::int32_t player1Blue : {0, 1}) {
      SCOPED_TRACE(fRegistry.getMusicalScoreFileInfo(id)->getFilePath() + " blue " + std::to_string(player1Blue));
      const Conversion conversion = convert(id, player1Blue);
      ASSERT_TRUE(conversion.converted);
      EXPECT_GT(conversion.objNum, 0);
      EXPECT_GE(conversion.musicStart, -1);  // -1: a BMS chart whose music plays from the chart start
      expectSaneRows(conversion.rows1P, conversion.objNum);
      expectSaneRows(conversion.rows2P, conversion.objNum);
      expectRecordedRows(fRegistry.getMusicalScoreFileInfo(id)->getFilePath() +
                             (player1Blue != 0 ? ", player 1 blue" : ", player 1 red"),
                         conversion);
    }
  }
  EXPECT_TRUE(fScreens.empty());
  EXPECT_TRUE(logLinesWith("[WRN]").empty());
}

}  // namespace
}  // namespace playmode
