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
  int passes;           // conversions of the chart in one play
};

// Each pass converts the chart's skipped lines again; the warnings of a conversion, both passes of a BMS chart
// together, stop after the first few, and each pass ends with the count of those it did not log.
TEST_F(HostileLinesTest, SkippedLinesLogAFewWarningsEachCutThenACount) {
  const std::string longComment = "#IF " + std::string(5000, 'x');
  const std::vector<FloodCase> cases{
      {"BMS control lines", true, "#BPM 120\n#00011:01\n" + repeatedLines("#IF 1", kSkippedLines),
       "line outside the channel grammar skipped: ", 2},
      {"BMS long comments", true, "#BPM 120\n#00011:01\n" + repeatedLines(longComment, kSkippedLines),
       "line outside the channel grammar skipped: ", 2},
      {"own-format unknown channels", false,
       "<DATA>\n#00015: 01\n" + repeatedLines("#0013Z: " + std::string(5000, '1'), kSkippedLines),
       "unknown channel, line skipped: ", 1},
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
    std::vector<std::string> counts;
    for (int pass = 0, logged = maxLogged; pass < flood.passes; ++pass) {
      counts.push_back(std::to_string(kSkippedLines - logged) + " more warnings about this chart");
      logged = 0;
    }
    const std::vector<std::string> countLines = logLinesWith("more warnings about this chart were not logged");
    ASSERT_EQ(countLines.size(), counts.size());
    for (std::size_t pass = 0; pass < counts.size(); ++pass) {
      EXPECT_NE(countLines[pass].find(counts[pass]), std::string::npos) << countLines[pass];
    }
    EXPECT_LT(ScopedWorkingFolder::read(fFolder.path() / "DEBUGLOG.txt").size(), 4000u);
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

// A counting input: how far the conversion read before it stopped.
class CountingInput : public std::stringbuf {
 public:
  using std::stringbuf::stringbuf;
  std::streamsize consumed() { return static_cast<std::streamsize>(gptr() - eback()); }
};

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
