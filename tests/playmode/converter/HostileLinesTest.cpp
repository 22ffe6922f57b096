// Charts of hostile lines at play time: what a conversion logs is bounded (a few warnings, each showing the start
// of its line, then a count), body lines are held up to a cap whatever their length, and a close of the window is
// seen within a long line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fileManagement/musicalScore/ChartLineReader.h"
#include "playmode/converter/CBmsConverter.h"
#include "playmode/converter/CMusicalScoreFileConvertManager.h"
#include "playmode/converter/CVksConverter.h"
#include "playmode/converter/ConverterFixture.h"
#include "playmode/converter/RecordedRows.h"
#include "utility/DebugLog.h"
#include "utility/LogLineBudget.h"

namespace playmode {
namespace {

using fileManagement::musicalScore::ChartLineReader;

constexpr int kSkippedLines = 300;
constexpr std::size_t kLongLineBytes = ChartLineReader::kMaxBodyLineBytes + 100000;

std::string repeatedLines(const std::string& line, int count) {
  std::string lines;
  for (int k = 0; k < count; ++k) {
    lines += line + "\n";
  }
  return lines;
}

class HostileLinesTest : public ConverterFixture {};

struct FloodCase {
  const char* name;
  bool bms;
  std::string chart;
  const char* warning;  // the text of the warning each skipped line gets
};

// The warnings of a chart's conversion stop after the first few, and the conversion ends with one count of those it
// did not log: a BMS chart read twice (once for each side) is counted once.
TEST_F(HostileLinesTest, SkippedLinesLogAFewWarningsEachCutThenACount) {
  const std::string longComment = "#IF " + std::string(5000, 'x');
  const std::vector<FloodCase> cases{
      {"BMS control lines", true, "#BPM 120\n#00011:01\n" + repeatedLines("#IF 1", kSkippedLines),
       "line outside the channel grammar skipped: "},
      {"BMS long comments", true, "#BPM 120\n#00011:01\n" + repeatedLines(longComment, kSkippedLines),
       "line outside the channel grammar skipped: "},
      {"BMS channels not read", true, "#BPM 120\n#00011:01\n" + repeatedLines("#00104:" + std::string(5000, '1'),
                                                                                kSkippedLines),
       "channel not read, line skipped: "},
      {"own-format unknown channels", false,
       "<DATA>\n#00015: 01\n" + repeatedLines("#0013Z: " + std::string(5000, '1'), kSkippedLines),
       "unknown channel, line skipped: "},
  };
  for (const FloodCase& flood : cases) {
    SCOPED_TRACE(flood.name);
    restartDebugLog();
    const std::int32_t chart = flood.bms ? addBms("flood.bms", flood.chart) : addVks("flood.vks", flood.chart, false);
    const Conversion conversion = convert(chart);
    ASSERT_TRUE(conversion.converted);
    EXPECT_EQ(conversion.objNum, 1);
    const int maxLogged = flood.bms ? CBmsConverter::kMaxLoggedWarnings : CVksConverter::kMaxLoggedWarnings;
    const std::vector<std::string> warnings = logLinesWith(flood.warning);
    ASSERT_EQ(warnings.size(), static_cast<std::size_t>(maxLogged));
    for (const std::string& warning : warnings) {
      const std::size_t shown = warning.size() - (warning.find(flood.warning) + std::string(flood.warning).size());
      EXPECT_LE(shown, LogLineBudget::kShownBytes) << warning;
    }
    const std::vector<std::string> countLines = logLinesWith("more warnings about this chart were not logged");
    ASSERT_EQ(countLines.size(), 1u);
    EXPECT_NE(countLines[0].find(std::to_string(kSkippedLines - maxLogged) + " more warnings about this chart"),
              std::string::npos)
        << countLines[0];
    EXPECT_LT(ScopedWorkingFolder::read(fFolder.path() / "DEBUGLOG.txt").size(), 4000u);
  }
}

struct SkippedKindCase {
  const char* name;
  std::string chart;
  std::string blueChart;  // a BMS chart's blue part, when it has one
  std::vector<std::string> warnings;  // each logged once
};

// Every kind of body input a conversion skips, or reads other than its text says, is named in the log, once per
// chart however often the chart is read; blank lines are layout and pass without a word.
TEST_F(HostileLinesTest, EachKindOfSkippedBodyInputIsLoggedOncePerChart) {
  const std::string nulLine("\0\0#00111:01", 11);
  const std::vector<SkippedKindCase> cases{
      {"BMS, read once for each side",
       "#BPM 120\n#00011:01\n#0017Z:01\n#0014G:01\n#00199:01\n#0010A:01\n#001ZZ:01\n#00103:ZZ\n   \n\n"
       "just text\n" + nulLine + "\n",
       "",
       {"channel not read, line skipped: #0017Z:01", "channel not read, line skipped: #0014G:01",
        "channel not read, line skipped: #00199:01", "channel not read, line skipped: #0010A:01",
        "channel not read, line skipped: #001ZZ:01", "tempo channel 03 pair not a number, skipped: ZZ",
        "line without '#' skipped: just text", "line holding a NUL byte skipped (NUL shown as ?): ??#00111:01"}},
      {"BMS with a blue part: each file once", "#BPM 120\n#BLUEDATAFILE blue.bms\n#00011:01\n#0014G:01\n",
       "#BPM 120\n#BLUEFLAG\n#00011:01\n#0017Z:01\n",
       {"channel not read, line skipped: #0014G:01", "channel not read, line skipped: #0017Z:01"}},
      {"own format",
       "<DATA>\n#00015: 01\n#00109: 0!\n#00011: !1\n#00115: 010\n#ab\n \t\njust text\n" + nulLine + "\n",
       "",
       {"unit not a number, read as -1: 0!", "unit not a number, read as -61: !1",
        "object data of an odd length, its last character not read: 00115: 010",
        "line outside the object grammar skipped: #ab", "line without '#' skipped: just text",
        "line holding a NUL byte skipped (NUL shown as ?): ??#00111:01"}},
  };
  for (const SkippedKindCase& test : cases) {
    SCOPED_TRACE(test.name);
    restartDebugLog();
    const bool bms = test.chart.starts_with("#BPM");
    const std::int32_t chart = bms ? addBms("skips.bms", test.chart, test.blueChart.empty() ? "" : "blue.bms",
                                            test.blueChart)
                                   : addVks("skips.vks", test.chart, false);
    ASSERT_TRUE(convert(chart).converted);
    for (const std::string& warning : test.warnings) {
      EXPECT_EQ(logLinesWith(warning).size(), 1u) << warning;
    }
    EXPECT_EQ(logLinesWith("[WRN]").size(), test.warnings.size());
  }
}

// A line past the cap is held up to the cap and the rest skipped: a line of text without a key is skipped as a
// short one is; a BMS channel line keeps enough of its grid for its bar to be left out, as the whole line would; an
// own-format body line is skipped, since its units cannot be placed without all of them. Each is logged once.
TEST_F(HostileLinesTest, LinesPastTheCapAreCutAndTheRestOfTheChartStays) {
  const std::string noKey(kLongLineBytes, 'A');
  const std::string fineGrid = "#00111:" + std::string(kLongLineBytes, '0');
  struct CapCase {
    const char* name;
    bool bms;
    std::string chart;
    std::vector<double> hitTimes;
  };
  const std::vector<CapCase> cases{
      {"BMS: a line without a key", true, "#BPM 120\n#00011:01\n" + noKey + "\n#00211:01\n", {0, 4000}},
      {"BMS: a file without a line feed", true, "#BPM 120\n#00011:01\n" + std::string(kLongLineBytes, '\0'), {0}},
      {"BMS: a channel line past the cap leaves its bar out", true,
       "#BPM 120\n#00011:01\n" + fineGrid + "01\n#00113:01\n#00211:01\n", {0, 4000}},
      {"own format: an object line past the cap is skipped", false,
       "<DATA>\n#00015: 01\n#00115: " + std::string(kLongLineBytes, '1') + "\n#00215: 01\n", {0, 4000}},
  };
  for (const CapCase& capCase : cases) {
    SCOPED_TRACE(capCase.name);
    restartDebugLog();
    const Conversion conversion = capCase.bms ? convertBmsText(capCase.chart) : convertVksText(capCase.chart);
    ASSERT_TRUE(conversion.converted);
    EXPECT_EQ(hitTimesOf(conversion.rows1P), capCase.hitTimes);
    const std::vector<std::string> cut =
        logLinesWith("line longer than " + std::to_string(ChartLineReader::kMaxBodyLineBytes) + " bytes");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_LT(cut.front().size(), 200u);
  }
}

// The conversions ask their owner every few dozen lines; within a line of megabytes the reading asks it too.
TEST_F(HostileLinesTest, ACloseIsSeenWithinALongLine) {
  const std::string longLine(8 * ChartLineReader::kStopQuestionBytes, 'x');
  for (const bool bms : {true, false}) {
    SCOPED_TRACE(bms ? "BMS" : "own format");
    restartDebugLog();
    CountingInput buffer((bms ? "#BPM 120\n#00011:01\n" : "<DATA>\n#00015: 01\n") + longLine + "\n");
    std::istream input(&buffer);
    int questions = 0;
    const ConversionCancel cancel([&questions] { return ++questions > 0; });
    bool converted = true;
    TimeSlotList rows1P;
    TimeSlotList rows2P;
    std::int32_t objNum = 0;
    std::int32_t musicStart = -1;
    if (bms) {
      CBmsConverter converter(&objNum, &musicStart, 1);
      converter.setCancel(cancel);
      converted = converter.convert(input, rows1P);
    } else {
      CVksConverter converter(CVksConverter::kDefaultBpm, CVksConverter::kBase62Digits);
      converter.setCancel(cancel);
      converted = converter.convert(input, rows1P, rows2P, objNum, musicStart, true, false);
    }
    EXPECT_FALSE(converted);
    EXPECT_EQ(questions, 1);
    EXPECT_LE(buffer.consumed(), static_cast<std::streamsize>(2 * ChartLineReader::kStopQuestionBytes));
    EXPECT_EQ(logLinesWith("chart conversion stopped at its caller's request").size(), 1u);
    EXPECT_TRUE(fScreens.empty());
  }
}

}  // namespace
}  // namespace playmode
