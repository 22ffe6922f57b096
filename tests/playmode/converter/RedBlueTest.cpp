// Which part of a chart each player plays: g_player1Blue 0 gives player 1 the red part, 1 the blue part; a chart
// without a blue part gives both players the same rows. The conversion entry's failures by chart id and side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playmode/converter/ConverterFixture.h"

namespace playmode {
namespace {

// A red note in slot 0 at 0 ms and a blue note in slot 1 at 1000 ms.
const std::string kTwoSidedVks = "#SCORETYPE 1\n<DATA>\n#00015: 01\n#00026: 0001\n";
const std::string kRedBms = "#BPM 120\n#00011:01\n#00101:01\n";   // music starts at 2000 ms
const std::string kBlueBms = "#BPM 120\n#00013:0001\n#00001:0001\n";  // music starts at 1000 ms

using RedBlueTest = ConverterFixture;

// Picks the red and blue sides by the flag: when player 1 is blue, red is rows2P. Red must be the
// one slot-0 note at 0 ms and blue the one slot-1 note at 1000 ms. objNum counts one side's notes,
// so it is 1, not 2.
void expectRedThenBlue(const Conversion& conversion, bool player1Blue) {
  const TimeSlotList& red = player1Blue ? conversion.rows2P : conversion.rows1P;
  const TimeSlotList& blue = player1Blue ? conversion.rows1P : conversion.rows2P;
  EXPECT_EQ(hitTimesOf(red), std::vector<double>{0});
  EXPECT_EQ(valuesOf(red, 0), std::vector<std::int32_t>{1});
  EXPECT_EQ(hitTimesOf(blue), std::vector<double>{1000});
  EXPECT_EQ(valuesOf(blue, 1), std::vector<std::int32_t>{1});
  EXPECT_EQ(conversion.objNum, 1);
}

TEST_F(RedBlueTest, ColourOfPlayerOneChoosesThePartOfATwoSidedChart) {
  const std::int32_t vks = addVks("two.vks", kTwoSidedVks, true);
  const std::int32_t bms = addBms("red.bms", kRedBms, "blue.bms", kBlueBms);
  // Both flag values run in one test; SCOPED_TRACE tags each failure with the value that caused
  // it.
  for (const std::int32_t player1Blue : {0, 1}) {
    SCOPED_TRACE(player1Blue);
    const Conversion own = convert(vks, player1Blue);
    // ASSERT leaves the test at the first failed conversion, so the row checks never look at an
    // unconverted result.
    ASSERT_TRUE(own.converted);
    expectRedThenBlue(own, player1Blue != 0);
    const Conversion pair = convert(bms, player1Blue);
    ASSERT_TRUE(pair.converted);
    expectRedThenBlue(pair, player1Blue != 0);
    // The red file's music start, whichever side drew red.
    EXPECT_EQ(pair.musicStart, 2000);
  }
  // None of the four conversions may show an error screen.
  EXPECT_TRUE(fScreens.empty());
}

TEST_F(RedBlueTest, ChartWithoutABluePartGivesBothPlayersTheRedRows) {
  const std::int32_t vks = addVks("one.vks", kTwoSidedVks, false);
  const std::int32_t bms = addBms("one.bms", kRedBms);
  for (const std::int32_t player1Blue : {0, 1}) {
    SCOPED_TRACE(player1Blue);
    const Conversion own = convert(vks, player1Blue);
    ASSERT_TRUE(own.converted);
    EXPECT_EQ(hitTimesOf(own.rows1P), std::vector<double>{0});
    EXPECT_EQ(hitTimesOf(own.rows2P), std::vector<double>{0});
    EXPECT_EQ(own.objNum, 1);
    const Conversion single = convert(bms, player1Blue);
    ASSERT_TRUE(single.converted);
    EXPECT_EQ(hitTimesOf(single.rows1P), std::vector<double>{0});
    EXPECT_EQ(hitTimesOf(single.rows2P), std::vector<double>{0});
    EXPECT_EQ(single.musicStart, 2000);
  }
}

TEST_F(RedBlueTest, MusicStartOfABmsPairComesFromTheBluePartWhenOnlyItHasOne) {
  // The red file has no channel 01, so the blue file's 1000 ms start is used whichever side player
  // 1 takes; a lone file without channel 01 gives -1.
  const std::int32_t bms = addBms("red.bms", "#BPM 120\n#00011:01\n", "blue.bms", kBlueBms);
  for (const std::int32_t player1Blue : {0, 1}) {
    EXPECT_EQ(convert(bms, player1Blue).musicStart, 1000);
  }
  const std::int32_t silent = addBms("silent.bms", "#BPM 120\n#00011:01\n");
  EXPECT_EQ(convert(silent).musicStart, -1);
}

TEST_F(RedBlueTest, MissingBlueFileIsToldOnceAndBothPlayersPlayRed) {
  const std::int32_t bms = addBms("red.bms", kRedBms, "gone.bms");
  const Conversion conversion = convert(bms, 1);
  ASSERT_TRUE(conversion.converted);
  // Exactly one screen, although both sides fall back to the red rows.
  EXPECT_EQ(fScreens, std::vector<std::string>{
                          "青譜面ファイルが開けませんでした。\n赤譜面ファイルのデータでプレイします。"});
  EXPECT_EQ(hitTimesOf(conversion.rows1P), std::vector<double>{0});
  EXPECT_EQ(hitTimesOf(conversion.rows2P), std::vector<double>{0});
}

TEST_F(RedBlueTest, PartsOfDifferentNoteCountsFailAfterBothPasses) {
  // Red holds two notes and blue one, so the mismatch is logged once with both counts.
  const std::int32_t bms = addBms("red.bms", "#BPM 120\n#00011:0101\n", "blue.bms", "#BPM 120\n#00011:01\n");
  EXPECT_FALSE(convert(bms).converted);
  EXPECT_EQ(logLinesWith("objNum not match objNum1P:2 ,objNum2P:1").size(), 1U);
  // The same mismatch in the own format: two notes on channel 15 against one on channel 25.
  const std::int32_t vks = addVks("two.vks", "<DATA>\n#00015: 0101\n#00025: 01\n", true);
  EXPECT_FALSE(convert(vks).converted);
  // One screen from each format, in the order the conversions ran.
  EXPECT_EQ(fScreens, (std::vector<std::string>{"赤譜面と青譜面のオブジェクト数が異なります。",
                                                "1Pと2PのObj数が一致しません。"}));
  EXPECT_EQ(logLinesWith("1P:2 2P:1").size(), 1U);
}

TEST_F(RedBlueTest, UnknownChartIdsAndMissingFilesFail) {
  addVks("one.vks", kTwoSidedVks, false);
  // Only id 0 exists, so -1 and 1 are both out of range; each logs both lines, and neither shows a
  // screen.
  EXPECT_FALSE(convert(-1).converted);
  EXPECT_FALSE(convert(1).converted);
  EXPECT_EQ(logLinesWith("musicalScoreId out of range").size(), 2U);
  EXPECT_EQ(logLinesWith("Failed to getMusicalScoreFileInfo id:").size(), 2U);
  EXPECT_TRUE(fScreens.empty());

  // Removing each chart's file after it was registered leaves the id valid but makes the open
  // fail, which shows the same screen for both formats.
  std::filesystem::remove(fFolder.path() / "data" / "one.vks");
  const std::int32_t bms = addBms("never.bms", "");
  std::filesystem::remove(fFolder.path() / "data" / "never.bms");
  EXPECT_FALSE(convert(0).converted);
  EXPECT_FALSE(convert(bms).converted);
  EXPECT_EQ(fScreens, (std::vector<std::string>(2, "譜面ファイルが開けませんでした。")));
}

}  // namespace
}  // namespace playmode
