// Faulty charts of both formats: each fault is told once (a log line, or one error screen for the chart), nothing
// reads out of bounds or divides by zero, and the rest of the chart converts as it would without the fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playmode/converter/CBmsChannelData.h"
#include "playmode/converter/ConverterFixture.h"
#include "playmode/converter/RecordedRows.h"

namespace playmode {
namespace {

enum class Format { Bms, Vks };

// One faulty chart and what converting it must give; warnings and screens are counted for this
// case alone.
struct MalformedCase {
  const char* name;
  Format format;
  std::string chart;
  bool converted;
  std::size_t warnings;  // "[WRN]" log lines
  std::size_t screens;
  std::vector<double> hitTimes;  // player 1's rows
  // The total note count expected, checked only when the conversion succeeds.
  std::int32_t objNum;
};

class MalformedChartTest : public ConverterFixture {
 protected:
  // Counts every warning in the log so far, so callers take the difference around one conversion.
  std::size_t warningCount() const { return logLinesWith("[WRN]").size(); }
};

// Every case runs in one fixture without restarting the log, so each case's warnings are the
// growth of the count across its conversion.
TEST_F(MalformedChartTest, EachFaultIsToldOnceAndTheRestOfTheChartStays) {
  // At #BPM 120 a bar lasts 2000 ms, so bar 3 hits at 6000 and bar 7 at 14000, and a bar of two
  // pairs such as 0101 puts its second note at 1000; the own-format cases place their bars the
  // same way.
  const std::vector<MalformedCase> cases{
      {"BMS: empty channel data reads as 00", Format::Bms, "#BPM 120\n#00011:\n#00013:0101\n", true, 1, 0,
       {0, 1000}, 2},
      {"BMS: data emptied by the cut at the first blank reads as 00", Format::Bms,
       "#BPM 120\n#00011: 0101\n#00013:01\n", true, 1, 0, {0}, 1},
      {"BMS: a trailing odd character is dropped", Format::Bms, "#BPM 120\n#00011:010\n", true, 1, 0, {0}, 1},
      {"BMS: a bar finer than the grid cap is left out, later bars keep their times", Format::Bms,
       "#BPM 120\n" + tooFineBar(0) + "#00111:01\n", true, 1, 0, {2000}, 1},
      {"BMS: a #RANDOM control line in the body is skipped", Format::Bms,
       "#BPM 120\n#00011:01\n#RANDOM 2\n#00111:01\n", true, 1, 0, {0, 2000}, 2},
      {"BMS: a late definition in the body is skipped", Format::Bms,
       "#BPM 120\n#00011:01\n#WAV02 late.wav\n#00111:01\n", true, 1, 0, {0, 2000}, 2},
      {"BMS: a comment with # in the body is skipped", Format::Bms,
       "#BPM 120\n#00011:01\n# second half\n#00111:01\n", true, 1, 0, {0, 2000}, 2},
      {"BMS: bars up to the highest bar named are converted", Format::Bms,
       "#BPM 120\n#00711:01\n#00311:01\n", true, 0, 0, {6000, 14000}, 2},
      {"BMS: a BPM table entry past the end leaves the tempo", Format::Bms,
       "#BPM 120\n#BPM01 150\n#00008:02\n#00011:0101\n", true, 1, 0, {0, 1000}, 2},
      {"BMS: a BPM change to 0 leaves the tempo", Format::Bms,
       "#BPM 120\n#BPM01 0\n#00008:01\n#00011:0101\n", true, 1, 0, {0, 1000}, 2},
      {"BMS: a negative channel 03 tempo leaves the tempo", Format::Bms, "#BPM 120\n#00003:-1\n#00011:0101\n",
       true, 1, 0, {0, 1000}, 2},
      {"BMS: no initial BPM starts at 120", Format::Bms, "#00011:0101\n", true, 1, 0, {0, 1000}, 2},
      {"BMS: an initial BPM of 0 starts at 120", Format::Bms, "#BPM 0\n#00011:0101\n", true, 1, 0, {0, 1000}, 2},
      {"BMS: a bar length that is no positive number counts as 1", Format::Bms,
       "#BPM 120\n#00002:-1\n#00111:01\n", true, 1, 0, {2000}, 1},
      {"BMS: a tap and a long-note start on one slot and position are one long note", Format::Bms,
       "#BPM 120\n#00011:01\n#00051:0101\n", true, 0, 0, {0}, 1},
      {"own format: a free-note count above 6 is left out", Format::Vks, "<DATA>\n#00011: 07\n#00015: 0001\n",
       true, 1, 0, {1000}, 1},
      {"own format: a bar index needs a digit and two decimal digits", Format::Vks,
       "<DATA>\n#00015: 01\n#0a115: 01\n", false, 1, 0, {}, 0},
      {"own format: a BPM definition without a value is malformed", Format::Vks, "<DATA>\n#BPM01:\n", false, 1, 0,
       {}, 0},
      {"own format: a bar length without a value is malformed", Format::Vks, "<DATA>\n#BAR001:\n", false, 1, 0, {},
       0},
      {"own format: an object line too short for its data is skipped", Format::Vks,
       "<DATA>\n#00015: 01\n#00115\n", true, 1, 0, {0}, 1},
      {"own format: an unknown channel code is skipped", Format::Vks, "<DATA>\n#0013Z: 01\n#00115: 01\n", true, 1,
       0, {2000}, 1},
      {"own format: a tempo change naming a BPM id defined only on a later line fails", Format::Vks,
       "<DATA>\n#00008: 01\n#BPM01: 150\n#00015: 01\n", false, 1, 0, {}, 0},
      {"own format: tempo changes out of order fail the timeline and the conversion", Format::Vks,
       "<DATA>\n#BPM01: 150\n#00008: 0001\n#00008: 01\n#00015: 01\n", false, 1, 0, {}, 0},
      {"own format: a long note closed before its start stays a tap", Format::Vks,
       "<DATA>\n#00115: 0300\n#00015: 0100\n#00115: 00\n", true, 1, 0, {2000}, 1},
      {"own format: objects past the timeline show one error screen for the chart", Format::Vks,
       "<DATA>\n#00515: 01010101\n#00015: 01\n", true, 8, 1, {-1, 0}, 2},
  };
  for (const MalformedCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::size_t warningsBefore = warningCount();
    // Screens are cleared per case because each case states its own screen count.
    fScreens.clear();
    const Conversion conversion =
        test.format == Format::Bms ? convertBmsText(test.chart) : convertVksText(test.chart);
    EXPECT_EQ(conversion.converted, test.converted);
    EXPECT_EQ(warningCount() - warningsBefore, test.warnings);
    EXPECT_EQ(fScreens.size(), test.screens);
    // Rows are compared only for charts expected to convert; a failing case lists no times.
    if (test.converted) {
      EXPECT_EQ(hitTimesOf(conversion.rows1P), test.hitTimes);
      EXPECT_EQ(conversion.objNum, test.objNum);
      // The recorded rows are looked up by a key built from the case name, so renaming a case also
      // changes which record it is compared with.
      expectRecordedRows(std::string("malformed table, ") + test.name, conversion);
    }
  }
}

// The log line names the speed that is really used.
TEST_F(MalformedChartTest, UnreadableOwnFormatSpeedKeepsTheSpeedBeforeIt) {
  // A chart whose speed line cannot be read, the log text that must name the speed kept, and the
  // first row's appearance time that follows from that speed.
  struct SpeedCase {
    std::string chart;
    std::string logged;
    double appear;
  };
  const std::vector<SpeedCase> cases{
      {"#SPEED 4\n#SPEED 2147483648\n<DATA>\n#00015: 01\n", "speed not readable, speed 4 kept: 2147483648", -1000},
      {"#SPEED x\n<DATA>\n#00015: 01\n", "speed not readable, speed 10 kept: x", -2500},
  };
  for (const SpeedCase& test : cases) {
    SCOPED_TRACE(test.chart);
    const std::size_t warningsBefore = warningCount();
    const Conversion conversion = convertVksText(test.chart);
    ASSERT_TRUE(conversion.converted);
    // Compared exactly, since the appearance time is derived from the kept speed: speed 4 gives
    // -1000 and the default 10 gives -2500.
    EXPECT_EQ(conversion.rows1P.at(0).fAppearTime, test.appear);
    EXPECT_EQ(warningCount() - warningsBefore, 1U);
    // The line must name the speed really used, not the unreadable text.
    EXPECT_EQ(logLinesWith(test.logged).size(), 1U);
  }
}

// Asks a channel directly for pairs inside and past its data, sharing one fault notice across all
// four asks.
TEST_F(MalformedChartTest, PairsAskedForPastTheDataShowOneScreenAndCountAsEmpty) {
  CChartFaultNotice notice;
  CBmsChannelData channel;
  channel.setData("0102");
  // With step 1, index 1 reads the second pair "02", so hasObject(1) is true and getHexValue(1)
  // gives 2.
  channel.fStep = 1;
  EXPECT_TRUE(channel.hasObject(1, notice));
  // Index 2 and index 7 lie past the two pairs; they count as empty and 0, and the single expected
  // screen shows that both faults through the same notice give one screen.
  EXPECT_FALSE(channel.hasObject(2, notice));
  EXPECT_EQ(channel.getHexValue(7, notice), 0);
  EXPECT_EQ(channel.getHexValue(1, notice), 2);
  EXPECT_EQ(fScreens, std::vector<std::string>{
                          "Error[Code:031] 譜面読み込み中に例外out_of_rangeがスローされました"});
}

TEST_F(MalformedChartTest, ChartWithoutBarsFailsWithOneScreen) {
  // Each chart must fail with exactly one generic screen: one with no bar line, one with a
  // six-digit bar index, and one where a valid bar is followed by a line with a minus sign.
  for (const std::string chart : {"#BPM 120\n", "#BPM 120\n#100011:01\n", "#BPM 120\n#00011:01\n#-0111:01\n"}) {
    SCOPED_TRACE(chart);
    // Cleared per chart so each conversion's screens are compared on their own.
    fScreens.clear();
    EXPECT_FALSE(convertBmsText(chart).converted);
    EXPECT_EQ(fScreens, std::vector<std::string>{"譜面読み込み時にエラーが発生しました"});
  }
}

}  // namespace
}  // namespace playmode
