// Chart times of both formats against times worked out by hand: a 4/4 bar lasts 240000 / BPM ms times its length
// factor, notes appear speed / 8 of a bar before their hit (one bar more for the early appear time), and a tempo
// change takes effect at its own position. Times are compared to the last bit: the expected values are those of the
// same double operations in the same order (a BMS bar adds its grid step once per position).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "playmode/converter/ConverterFixture.h"

namespace playmode {
namespace {

// One expected row: its three times, compared to the last bit, and its occupied slots in slot
// order.
struct ExpectedRow {
  double hit;
  double appear;
  double earlyAppear;
  std::vector<std::pair<std::size_t, std::int32_t>> slots;  // slot, value; every other slot is empty
};

struct TimeCase {
  const char* name;
  std::string chart;
  std::vector<ExpectedRow> rows;
  std::int32_t objNum;
  std::int32_t musicStart;  // the converter's output; 0 is what play mode passed in
};

// The size is asserted first, so the loop never indexes past the shorter list.
void expectRows(const TimeSlotList& actual, const std::vector<ExpectedRow>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(exactText(actual[i].fHitTime), exactText(expected[i].hit));
    EXPECT_EQ(exactText(actual[i].fAppearTime), exactText(expected[i].appear));
    EXPECT_EQ(exactText(actual[i].fEarlyAppearTime), exactText(expected[i].earlyAppear));
    std::vector<std::pair<std::size_t, std::int32_t>> used;
    for (std::size_t slot = 0; slot < CTimeSlot::kChannelCount; ++slot) {
      // Only slots with an object are gathered, in ascending slot order, so each expected list
      // must be sorted by slot; chained and fixed-lane marks are not checked here.
      if (actual[i].fChannelObj[slot].hasObject()) {
        used.emplace_back(slot, actual[i].fChannelObj[slot].fValue);
      }
    }
    EXPECT_EQ(used, expected[i].slots);
    // The row's note count must equal its occupied slots, so a long note counts once, in its
    // opening row.
    EXPECT_EQ(actual[i].fObjNum, static_cast<std::int32_t>(expected[i].slots.size()));
  }
}

using TimeTableTest = ConverterFixture;

TEST_F(TimeTableTest, BmsTimesFollowTempoBarLengthAndSpeed) {
  // At 120 BPM a bar lasts 240000 / 120 = 2000 ms. With no #SPEED the appear time is 10 / 8 of a
  // bar, 2500 ms, before the hit and the early appear time 11 / 8, 2750 ms; #SPEED 4 gives 4 / 8 =
  // 1000 ms. After 180 BPM from half bar 0 the second half lasts 0.5 × 240000 / 180 = 666.67 ms,
  // and the note at 1000 appears 1.25 × 1333.33 ms earlier, at -666.67, so appear times use the
  // tempo in force at the note. The int-max speed needs 2147483648 / 8 × 2000 for its early time.
  const std::vector<TimeCase> cases{
      {"constant 120 BPM: 500 ms a quarter, appear 2500 ms and early 2750 ms before",
       "#BPM 120\n#00011:01010101\n",
       {{0, -2500, -2750, {{0, 1}}}, {500, -2000, -2250, {{0, 1}}}, {1000, -1500, -1750, {{0, 1}}},
        {1500, -1000, -1250, {{0, 1}}}},
       4, -1},
      {"channel 03 switches to 180 BPM at half bar 0: bar 1 starts at 1666.67",
       "#BPM 120\n#00003:00B4\n#00011:0101\n#00111:01\n",
       {{0, -2500, -2750, {{0, 1}}},
        {1000, -666.6666666666665, -833.3333333333333, {{0, 1}}},
        {1666.6666666666665, 0, -166.66666666666674, {{0, 1}}}},
       3, -1},
      {"table entry 01 (240 BPM) through channel 08 at half bar 0: bar 1 starts at 1500",
       "#BPM 120\n#BPM01 240\n#00008:0001\n#00011:0101\n#00111:01\n",
       {{0, -2500, -2750, {{0, 1}}}, {1000, -250, -375, {{0, 1}}}, {1500, 250, 125, {{0, 1}}}},
       3, -1},
      {"a bar of length 0.5 lasts 1000 ms",
       "#BPM 120\n#00002:0.5\n#00011:0101\n#00111:01\n",
       {{0, -2500, -2750, {{0, 1}}}, {500, -2000, -2250, {{0, 1}}}, {1000, -1500, -1750, {{0, 1}}}},
       3, -1},
      {"a long note from 1000 to 2000 ms lies in its opening row; the closing row is dropped",
       "#BPM 120\n#00051:0001\n#00151:01\n#00111:0001\n",
       {{1000, -1500, -1750, {{0, 1000}}}, {3000, 500, 250, {{0, 1}}}},
       2, -1},
      {"the music start is the first non-zero pair of channel 01",
       "#BPM 120\n#00001:0001\n#00101:01\n#00013:01\n",
       {{0, -2500, -2750, {{1, 1}}}},
       1, 1000},
      {"#SPEED 4 puts the appear time half a bar before the hit",
       "#BPM 120\n#SPEED 4\n#00011:01\n",
       {{0, -1000, -1250, {{0, 1}}}},
       1, -1},
      {"#SPEED -3 counts as 10",
       "#BPM 120\n#SPEED -3\n#00011:01\n",
       {{0, -2500, -2750, {{0, 1}}}},
       1, -1},
      {"no #BPM line but a channel 03 change at position 0 of bar 0 sets the first tempo",
       "#00003:F0\n#00011:0101\n",
       {{0, -1250, -1375, {{0, 1}}}, {500, -750, -875, {{0, 1}}}},
       2, -1},
      {"in a bar of 2 and 3 pairs the grid has 6 positions",
       "#BPM 120\n#00011:0101\n#00013:010101\n",
       {{0, -2500, -2750, {{0, 1}, {1, 1}}},
        {666.6666666666666, -1833.3333333333335, -2083.3333333333335, {{1, 1}}},
        {1000, -1500, -1750, {{0, 1}}},
        {1333.3333333333333, -1166.6666666666667, -1416.6666666666667, {{1, 1}}}},
       5, -1},
      {"#SPEED 1500 puts the appear time 187.5 bars before the hit",
       "#BPM 120\n#SPEED 1500\n#00011:01\n",
       {{0, -375000, -375250, {{0, 1}}}},
       1, -1},
      {"#SPEED at the top of the int range: its successor does not overflow",
       "#BPM 120\n#SPEED 2147483647\n#00011:01\n",
       {{0, -536870911750, -536870912000, {{0, 1}}}},
       1, -1},
      {"a tap where a long note starts that never closes stays a tap and counts once",
       "#BPM 120\n#00011:01\n#00051:01\n#00013:0001\n",
       {{0, -2500, -2750, {{0, 1}}}, {1000, -1500, -1750, {{1, 1}}}},
       2, -1},
      {"#BPM table lines are entries 1, 2, ... in file order whatever their keys, each read in single precision "
       "(133.3 is 133.30000305175781)",
       "#BPM 120\n#BPM02 133.3\n#BPM01 150\n#00008:0001\n#00108:0002\n#00011:0101\n#00111:0101\n",
       {{0, -2500, -2750, {{0, 1}}},
        {1000, -1250.5625891359941, -1475.618848049594, {{0, 1}}},
        {1900.2250356543977, -350.3375534815964, -575.3938123951962, {{0, 1}}},
        {2800.4500713087955, 800.4500713087955, 600.4500713087955, {{0, 1}}}},
       4, -1},
      {"a bar left out by the grid cap lasts what an empty bar of its length lasts, to the last bit",
       "#BPM 120\n#00002:0.54\n" + tooFineBar(0) + "#00111:01\n",
       {{1080.0000000000002, -1419.9999999999998, -1669.9999999999998, {{0, 1}}}},
       1, -1},
  };
  // Each case must convert, and only player 1's rows are checked; musicStart stays -1 unless
  // channel 01 holds a non-zero pair.
  for (const TimeCase& test : cases) {
    SCOPED_TRACE(test.name);
    const Conversion conversion = convertBmsText(test.chart);
    ASSERT_TRUE(conversion.converted);
    expectRows(conversion.rows1P, test.rows);
    EXPECT_EQ(conversion.objNum, test.objNum);
    EXPECT_EQ(conversion.musicStart, test.musicStart);
  }
  // fScreens is not cleared between cases, so this one check covers every case.
  EXPECT_TRUE(fScreens.empty());
}

// Six steps of 2000 / 6 ms add up to just below 2000: whole milliseconds taken from the next downbeat are 1999.
TEST_F(TimeTableTest, BmsSixPositionBarEndsOneMillisecondEarlyInWholeMilliseconds) {
  // Channel 13 gets six units in bar 0, a long note on channel 51 spans bar 0 to bar 1, and
  // channels 01 and 13 each put an object on bar 1's downbeat: seven rows, and 6 + 1 + 1 = 8
  // notes, since channel 01 is the music start and not a note.
  const Conversion conversion = convertBmsText(
      "#BPM 120\n#00013:010101010101\n#00051:01\n#00151:01\n#00101:01\n#00113:01\n");
  ASSERT_TRUE(conversion.converted);
  ASSERT_EQ(conversion.rows1P.size(), 7U);
  const CTimeSlot& downbeat = conversion.rows1P.back();
  EXPECT_LT(downbeat.fHitTime, 2000.0);
  EXPECT_EQ(static_cast<int>(downbeat.fHitTime), 1999);
  // The long note's value is its length in whole milliseconds, taken from the truncated downbeat,
  // so it is 1999 rather than 2000; the music start truncates the same way.
  EXPECT_EQ(conversion.rows1P.front().fChannelObj[0].fValue, 1999);  // the long note over bar 0
  EXPECT_EQ(conversion.musicStart, 1999);
  EXPECT_EQ(conversion.objNum, 8);
}

// In the own format hit times come out whole: six units of a 2000 ms bar fall at 333.33 and round
// half up to 333, 667 and so on. Appear times are the rounded hit minus an unrounded span, so
// 133.3 gives a 1800.45 ms bar, a hit at 900 and an appear time of 900 - 2250.56 = -1350.56. A
// change to 240 BPM at half bar 0 makes the second half last 500 ms, so position 0.75 is at 1000 +
// 250 = 1250.
TEST_F(TimeTableTest, OwnFormatTimesFollowTempoBarLengthAndSpeed) {
  const std::vector<TimeCase> cases{
      {"constant 120 BPM: bar 0 is the first bar, bar 1 starts at 2000 ms",
       "<DATA>\n#00015: 01000100\n#00115: 01\n",
       {{0, -2500, -2750, {{0, 1}}}, {1000, -1500, -1750, {{0, 1}}}, {2000, -500, -750, {{0, 1}}}},
       3, 0},
      {"a change to 240 BPM at half bar 0: bar 0 ends at 1500, position 0.75 at 1250 with 240 BPM",
       "<DATA>\n#BPM01: 240\n#00008: 0001\n#00015: 00000001\n#00115: 0001\n",
       {{1250, 0, -125, {{0, 1}}}, {2000, 750, 625, {{0, 1}}}},
       2, 0},
      {"#BAR001: 0.75 makes bar 1 last 1500 ms",
       "<DATA>\n#BAR001: 0.75\n#00115: 01\n#00215: 01\n",
       {{2000, -500, -750, {{0, 1}}}, {3500, 1000, 750, {{0, 1}}}},
       2, 0},
      {"a long note 0301 lasts 1000 ms and its closing unit makes no row",
       "<DATA>\n#00015: 0301\n",
       {{0, -2500, -2750, {{0, 1000}}}},
       1, 0},
      {"a long note opened in bar 0 and closed at the start of bar 1 lasts one bar",
       "<DATA>\n#00015: 0300\n#00115: 0100\n",
       {{0, -2500, -2750, {{0, 2000}}}},
       1, 0},
      {"the earliest music-start object sets the music start",
       "<DATA>\n#00015: 01\n#00101: 0001\n#00201: 01\n",
       {{0, -2500, -2750, {{0, 1}}}},
       1, 3000},
      {"#SPEED 4 and a speed change to 8 from bar 1 on",
       "#SPEED 4\n<DATA>\n#00015: 01\n#00109: 08\n#00115: 01\n",
       {{0, -1000, -1250, {{0, 1}}}, {2000, 0, -250, {{0, 1}}}},
       2, 0},
      {"#SPEED 5000 is read whole: the appear time lies 625 bars before the hit",
       "#SPEED 5000\n<DATA>\n#00015: 01\n",
       {{0, -1250000, -1250250, {{0, 1}}}},
       1, 0},
      {"#SPEED at the top of the int range: its successor does not overflow",
       "#SPEED 2147483647\n<DATA>\n#00015: 01\n",
       {{0, -536870911750, -536870912000, {{0, 1}}}},
       1, 0},
      {"a free-note unit of a count below 1 overwrites the earlier unit at its instant and makes no note",
       "<DATA>\n#00011: 05\n#00011: 0-\n#00015: 01\n#00016: 01\n",
       {{0, -2500, -2750, {{0, 1}, {1, 1}}}},
       2, 0},
      {"#BPM is read in single precision (133.3 is 133.30000305175781) and the first definition of an id holds",
       "<DATA>\n#BPM01: 133.3\n#BPM01: 240\n#00008: 01\n#00015: 0001\n#00115: 01\n",
       {{900, -1350.5625891359941, -1575.618848049594, {{0, 1}}},
        {1800, -450.56258913599413, -675.6188480495939, {{0, 1}}}},
       2, 0},
      {"#BAR is read in single precision: 0.11 is 0.10999999940395355, an eighth of bar 0 27.4999 ms, so 27",
       "<DATA>\n#BAR000: 0.11\n#00015: 0001000000000000\n",
       {{27, -2473, -2723, {{0, 1}}}},
       1, 0},
      {"six units of a bar round half up to whole milliseconds: the next downbeat is at 2000",
       "<DATA>\n#00015: 010101010101\n#00115: 01\n",
       {{0, -2500, -2750, {{0, 1}}}, {333, -2167, -2417, {{0, 1}}}, {667, -1833, -2083, {{0, 1}}},
        {1000, -1500, -1750, {{0, 1}}}, {1333, -1167, -1417, {{0, 1}}}, {1667, -833, -1083, {{0, 1}}},
        {2000, -500, -750, {{0, 1}}}},
       7, 0},
  };
  // Both sides must hold the same expected rows; musicStart keeps the 0 passed in unless a channel
  // 01 object sets it.
  for (const TimeCase& test : cases) {
    SCOPED_TRACE(test.name);
    const Conversion conversion = convertVksText(test.chart);
    ASSERT_TRUE(conversion.converted);
    expectRows(conversion.rows1P, test.rows);
    expectRows(conversion.rows2P, test.rows);
    EXPECT_EQ(conversion.objNum, test.objNum);
    EXPECT_EQ(conversion.musicStart, test.musicStart);
  }
  EXPECT_TRUE(fScreens.empty());
}

// The timeline's rules that a chart author would not guess, with the error screens and warnings they give.
TEST_F(TimeTableTest, OwnFormatTimelineKeepsItsOddRules) {
  // Case one: the change at half of bar 3 lands at 6000, where bar 3 began, so its first half
  // takes no time and bar 4 is 500 ms later, at 6500; the note at the start of bar 3 gets -1 and
  // appears 1.25 × 1000 ms before that. Case three: the hit at half bar 0 is 1000 ms at 120 BPM,
  // but 150 BPM gives a 1600 ms bar, so the note appears 2000 ms and early-appears 2200 ms before
  // its hit.
  const struct {
    const char* name;
    std::string chart;
    std::vector<ExpectedRow> rows;
    std::size_t screens;
    const char* warning;  // a log line that must be there; empty for none
  } cases[] = {
      {"a change inside a bar that exists from #BAR gives that bar no point at 0: its first half is not counted and "
       "a note there gets the time -1",
       "<DATA>\n#BAR003: 1\n#BPM01: 240\n#00308: 0001\n#00315: 0101\n#00415: 01\n",
       {{-1, -1251, -1376, {{0, 1}}}, {6000, 4750, 4625, {{0, 1}}}, {6500, 5250, 5125, {{0, 1}}}},
       1, "length(-0.500000) < 0 "},
      {"a change after bars that exist from #BAR alone is refused: the chart keeps 120 BPM",
       "<DATA>\n#BAR003: 1\n#BPM01: 240\n#00508: 01\n#00515: 01\n",
       {{10000, 7500, 7250, {{0, 1}}}},
       0, "prevBpmDataListSize == 0 inputIndex:4 barIndex:5"},
      {"a change at a note's own position is in force for the note: 1000 ms at 120 BPM, appearing at 150 BPM",
       "<DATA>\n#BPM01: 150\n#00008: 0001\n#00015: 0001\n",
       {{1000, -1000, -1200, {{0, 1}}}},
       0, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Screens are cleared for each case, so each count is that case's own.
    fScreens.clear();
    const Conversion conversion = convertVksText(test.chart);
    ASSERT_TRUE(conversion.converted);
    expectRows(conversion.rows1P, test.rows);
    EXPECT_EQ(fScreens.size(), test.screens);
    // An empty warning means no log line is required, not that no line may appear.
    if (*test.warning != '\0') {
      EXPECT_EQ(logLinesWith(test.warning).size(), 1U);
    }
  }
}

// The 02 units open and carry a chain, so the first row is unchained and every later row,
// including the closing 01, is chained.
TEST_F(TimeTableTest, OwnFormatUnitsSetChainsFixedLanesFreeNotesAndSpeedDigits) {
  const Conversion chain = convertVksText("<DATA>\n#00015: 02020201\n");
  ASSERT_TRUE(chain.converted);
  ASSERT_EQ(chain.rows1P.size(), 4U);
  EXPECT_FALSE(chain.rows1P[0].fChannelObj[0].fChained);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(chain.rows1P[i].fChannelObj[0].fChained) << i;
  }

  const Conversion fixed = convertVksText("<DATA>\n#00016: 1100\n#00012: 01\n");
  ASSERT_TRUE(fixed.converted);
  ASSERT_EQ(fixed.rows1P.size(), 1U);
  // The one row holds both units as two notes; slot 1 carries the fixed-lane mark and slot 8 does
  // not.
  EXPECT_TRUE(fixed.rows1P[0].fChannelObj[1].fFixedLine);
  EXPECT_FALSE(fixed.rows1P[0].fChannelObj[8].fFixedLine);
  EXPECT_EQ(fixed.rows1P[0].fObjNum, 2);

  // A single 03 on channel 11 fills three slots, 17 and 19 with 1 and 20 with -1, and counts as
  // three notes.
  const Conversion free = convertVksText("<DATA>\n#00011: 03\n");
  ASSERT_TRUE(free.converted);
  EXPECT_EQ(valuesOf(free.rows1P, 17), std::vector<std::int32_t>{1});
  EXPECT_EQ(valuesOf(free.rows1P, 19), std::vector<std::int32_t>{1});
  EXPECT_EQ(valuesOf(free.rows1P, 20), std::vector<std::int32_t>{-1});
  EXPECT_EQ(free.objNum, 3);

  // "0a" is 10, "0A" is 36: lower case comes first in the digit alphabet.
  const Conversion lower = convertVksText("<DATA>\n#00009: 0a\n#00015: 01\n");
  const Conversion upper = convertVksText("<DATA>\n#00009: 0A\n#00015: 01\n");
  // Channel 09 sets the speed from bar 0, and the appear time lies speed / 8 of a 2000 ms bar
  // before the hit at 0, so 10 gives -2500 and 36 gives -9000. at(0) throws rather than reading
  // past an empty list.
  EXPECT_DOUBLE_EQ(lower.rows1P.at(0).fAppearTime, -10 * 2000 * 0.125);
  EXPECT_DOUBLE_EQ(upper.rows1P.at(0).fAppearTime, -36 * 2000 * 0.125);
}

}  // namespace
}  // namespace playmode
