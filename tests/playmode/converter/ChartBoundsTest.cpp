// The bounds of a conversion: a side past the note bound, or a chart whose reading would hold more than the held
// bound, is refused with one log line and the message of a chart that cannot be read, as soon as the bound is
// passed, so that its rows and what was read of it stay small; charts within the bounds convert whole. The bounds
// are lowered so that the fixtures stay small.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "playmode/converter/CChartFaultNotice.h"
#include "playmode/converter/ChartBounds.h"
#include "playmode/converter/ConverterFixture.h"
#include "utility/DebugLog.h"

namespace playmode {
namespace {

enum class Format { Bms, Vks, VksWithBluePart };

constexpr std::int64_t kFewNotes = 8;
constexpr std::size_t kFewBytes = 64 * 1024;
const std::vector<std::string> kRefusal{CChartFaultNotice::kReadFailedMessage};

std::string repeated(const std::string& text, int count) {
  std::string all;
  for (int k = 0; k < count; ++k) {
    all += text;
  }
  return all;
}

// Lines of one channel in bars 000, 001, ...: each holds `pairs` pairs, the last one a note.
std::string barLines(const char* channel, int bars, int pairs) {
  std::string lines;
  for (int bar = 0; bar < bars; ++bar) {
    char head[16];
    std::snprintf(head, sizeof head, "#%03d%s:", bar, channel);
    lines += head + repeated("00", pairs - 1) + "01\n";
  }
  return lines;
}

struct BoundCase {
  const char* name;
  Format format;
  std::string chart;
  bool converted;
  std::int32_t objNum;  // when converted
  std::streamsize mostRead = 0;  // when refused and not 0: the bytes read of the chart at most
};

class ChartBoundsTest : public ConverterFixture {
 protected:
  Conversion convertCase(const BoundCase& test, const ChartBounds& bounds, CountingInput& input) {
    std::istream stream(&input);
    if (test.format == Format::Bms) {
      return convertBmsStream(stream, bounds);
    }
    return convertVksStream(stream, true, test.format == Format::VksWithBluePart, bounds);
  }

  // Each case converted with the bounds: a refused one logs the refusal once and shows the message once.
  void expectCases(const std::vector<BoundCase>& cases, const ChartBounds& bounds, const std::string& refusal) {
    for (const BoundCase& test : cases) {
      SCOPED_TRACE(test.name);
      restartDebugLog();
      writeDebugLog("%s\n", test.name);  // a new log for the case, even when it logs nothing
      fScreens.clear();
      CountingInput input(test.chart);
      const Conversion conversion = convertCase(test, bounds, input);
      ASSERT_EQ(conversion.converted, test.converted);
      if (test.converted) {
        EXPECT_EQ(conversion.objNum, test.objNum);
        EXPECT_TRUE(fScreens.empty());
        EXPECT_TRUE(logLinesWith("chart not read").empty());
        continue;
      }
      EXPECT_EQ(fScreens, kRefusal);
      EXPECT_EQ(logLinesWith(refusal).size(), 1u);
      EXPECT_LE(conversion.rows1P.size(), static_cast<std::size_t>(kFewNotes + 1));
      EXPECT_LE(conversion.rows2P.size(), static_cast<std::size_t>(kFewNotes + 1));
      if (test.mostRead != 0) {
        EXPECT_LE(input.consumed(), test.mostRead);
      }
    }
  }
};

TEST_F(ChartBoundsTest, ASidePastTheNoteBoundIsRefusedAsSoonAsItPassesIt) {
  const std::vector<BoundCase> cases{
      {"BMS: as many taps as the bound", Format::Bms, "#BPM 120\n#00011:" + repeated("01", 8) + "\n", true, 8},
      {"BMS: one tap more", Format::Bms, "#BPM 120\n#00011:" + repeated("01", 9) + "\n", false, 0},
      {"BMS: a line of a thousand taps stops at the first past the bound", Format::Bms,
       "#BPM 120\n#00011:" + repeated("01", 1000) + "\n", false, 0},
      {"BMS: long notes count once each, not by their two markers", Format::Bms,
       "#BPM 120\n#00051:" + repeated("01", 16) + "\n", true, 8},
      {"BMS: taps that fall inside a long note are dropped and not counted", Format::Bms,
       "#BPM 120\n#00051:01" + repeated("00", 30) + "01\n#00011:00" + repeated("01", 30) + "00\n", true, 1},
      {"BMS: notes past the bound in later bars", Format::Bms, "#BPM 120\n" + barLines("11", 9, 4), false, 0},
      {"own format: as many notes as the bound on both sides", Format::Vks,
       "<DATA>\n#00015: " + repeated("01", 8) + "\n", true, 8},
      {"own format: one note more", Format::Vks, "<DATA>\n#00015: " + repeated("01", 9) + "\n", false, 0},
      {"own format: free-note units count their notes", Format::Vks, "<DATA>\n#00011: 0606\n", false, 0},
      {"own format with a blue part: the bound is per side", Format::VksWithBluePart,
       "<DATA>\n#00015: " + repeated("01", 8) + "\n#00025: " + repeated("01", 8) + "\n", true, 8},
      {"own format with a blue part: one note more on each side", Format::VksWithBluePart,
       "<DATA>\n#00015: " + repeated("01", 9) + "\n#00025: " + repeated("01", 9) + "\n", false, 0},
  };
  expectCases(cases, ChartBounds(kFewNotes, ChartBounds::kMaxHeldBytes),
              "chart not read: a side holds more than 8 notes");
}

TEST_F(ChartBoundsTest, AChartWhoseReadingWouldHoldPastTheHeldBoundIsRefusedBeforeItIsReadWhole) {
  const std::vector<BoundCase> cases{
      {"BMS: channel texts of many bars", Format::Bms, "#BPM 120\n" + barLines("11", 200, 1000), false, 0,
       std::streamsize{2 * kFewBytes}},
      {"BMS: a later line for the same bar and channel replaces the text it held", Format::Bms,
       "#BPM 120\n" + repeated("#00111:" + repeated("00", 999) + "01\n", 200), true, 1},
      {"BMS: lines of channels the game does not read hold nothing", Format::Bms,
       "#BPM 120\n#00011:01\n" + repeated("#00104:" + repeated("01", 1000) + "\n", 200), true, 1},
      {"own format: many short object lines", Format::Vks, "<DATA>\n" + repeated("#00115: 01\n", 20000), false, 0,
       std::streamsize{kFewBytes}},
      {"own format: many tempo changes", Format::Vks,
       "<DATA>\n#BPM01: 120\n#00015: 01\n" + repeated("#00108: 01\n", 20000), false, 0,
       std::streamsize{kFewBytes}},
      {"own format: the objects of one long line", Format::Vks, "<DATA>\n#00015: " + repeated("01", 20000) + "\n",
       false, 0},
      {"own format: a chart within the bound", Format::Vks,
       "<DATA>\n#BPM01: 150\n#00008: 01\n" + repeated("#00115: 01\n", 1000), true, 1},
  };
  expectCases(cases, ChartBounds(ChartBounds::kMaxNotesPerSide, kFewBytes),
              "chart not read: converting it would hold more than 65536 bytes");
}

// The game's own bound, through the conversion entry that play mode calls.
TEST_F(ChartBoundsTest, TheGameRefusesAChartOfMoreThanSeventyThousandNotesASide) {
  for (const int notes : {70000, 70001}) {
    SCOPED_TRACE(notes);
    restartDebugLog();
    fScreens.clear();
    const Conversion conversion =
        convert(addBms("many.bms", "#BPM 120\n#00011:" + repeated("01", notes) + "\n"));
    EXPECT_EQ(conversion.converted, notes <= 70000);
    EXPECT_EQ(fScreens.empty(), notes <= 70000);
    EXPECT_EQ(logLinesWith("chart not read: a side holds more than 70000 notes").size(), notes <= 70000 ? 0u : 1u);
  }
}

}  // namespace
}  // namespace playmode
