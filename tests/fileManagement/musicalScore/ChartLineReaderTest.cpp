// The chart line reader keeps at most its cap of a line, whatever the line's length and wherever its end falls
// among the blocks it reads, and ends lines as a plain line reading does.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fileManagement/musicalScore/ChartLineReader.h"

namespace fileManagement::musicalScore {
namespace {

struct Line {
  std::string text;
  bool cut;
  bool operator==(const Line&) const = default;
};

std::vector<Line> readAll(const std::string& text, std::size_t cap) {
  std::istringstream input(text);
  ChartLineReader reader(input, cap);
  std::vector<Line> lines;
  for (std::string line; reader.next(line);) {
    lines.push_back({line, reader.lastLineCut()});
  }
  return lines;
}

TEST(ChartLineReader, LinesAreKeptUpToTheCapWhereverTheirEndsFall) {
  constexpr std::size_t kBlock = 64 * 1024;  // the reader's block: lines around it end inside or after a block
  const std::string a(kBlock - 2, 'a');
  const std::string b(kBlock - 1, 'b');
  const std::string c(kBlock, 'c');
  const std::string d(3 * kBlock + 5, 'd');
  struct Case {
    const char* name;
    std::string text;
    std::size_t cap;
    std::vector<Line> lines;
  };
  const std::vector<Case> cases{
      {"empty text", "", 8, {}},
      {"empty lines", "\n\n", 8, {{"", false}, {"", false}}},
      {"last line without a line feed", "ab\ncd", 8, {{"ab", false}, {"cd", false}}},
      {"carriage returns dropped", "ab\r\ncd\r\n", 8, {{"ab", false}, {"cd", false}}},
      {"NUL bytes kept", std::string("a\0b\n", 4), 8, {{std::string("a\0b", 3), false}}},
      {"a line of exactly the cap", "12345678\nx\n", 8, {{"12345678", false}, {"x", false}}},
      {"the cap and a carriage return", "12345678\r\n", 8, {{"12345678", false}}},
      {"one byte past the cap", "123456789\nx\n", 8, {{"12345678", true}, {"x", false}}},
      {"a two-byte character is not split", "1234567\x82\xA0\n", 8, {{"1234567", true}}},
      {"line feeds around a block's end", a + "\n" + b + "\n" + c + "\n", 2 * kBlock,
       {{a, false}, {b, false}, {c, false}}},
      {"a line of blocks cut inside its first block", d + "\nx", 100, {{std::string(100, 'd'), true}, {"x", false}}},
      {"a line of blocks cut in its third block", d + "\nx", 2 * kBlock + 7,
       {{std::string(2 * kBlock + 7, 'd'), true}, {"x", false}}},
      {"a line of blocks without a line feed", d, 10, {{std::string(10, 'd'), true}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(readAll(test.text, test.cap), test.lines);
  }
}

// A file whose lines end in CR alone, which holds no LF at all, is one line to the reader, which says so, however
// long that line and wherever in it the CR is; a CR at the end of the file or of a line, or one in a file that holds
// an LF anywhere, is no line end of that kind.
TEST(ChartLineReader, AFileWithoutLineFeedsWhoseFirstLineHoldsCarriageReturnsTellsOfLinesEndingInCRAlone) {
  constexpr std::size_t kCap = 64;
  constexpr std::size_t kBlock = 64 * 1024;  // the reader's block: a first line may hold its CR in a later one
  const struct {
    const char* name;
    std::string text;
    bool carriageReturnLineEnds;
  } cases[] = {
      {"CR alone", "#TITLE a\r#BPM 120\r", true},
      {"CR alone after a UTF-8 mark", "\xEF\xBB\xBF#TITLE a\r#BPM 120", true},
      {"CR alone, the first line past the cap", "*" + std::string(2 * kCap, '-') + "\r#TITLE a\r", true},
      {"CR alone, the first CR in a later block", std::string(kBlock + 10, '*') + "\r#TITLE a", true},
      {"CR alone, a CR at a block's end", std::string(kBlock - 2, '*') + "\r#TITLE a", true},
      {"only the first line ends in CR alone", "*--- HEADER FIELD\r#PLAYER 1\r\n#TITLE Song\r\n", false},
      {"CR alone but an LF at the end", "#TITLE a\r#BPM 120\n", false},
      {"the first line past the cap, CR alone, an LF later", std::string(2 * kCap, '*') + "\r#TITLE a\r\n", false},
      {"CR LF", "#TITLE a\r\n#BPM 120\r\n", false},
      {"a CR doubled before the line feed", "#TITLE a\r\r\n#BPM 120\r\r\n", false},
      {"LF, a stray CR on a later line", "#TITLE a\n#BPM\r120\n", false},
      {"one line ending in CRs", "#TITLE a\r\r", false},
      {"empty text", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream input(c.text);
    ChartLineReader reader(input, kCap);
    for (std::string line; reader.next(line);) {
    }
    EXPECT_EQ(reader.carriageReturnLineEnds(), c.carriageReturnLineEnds);
  }
}

TEST(ChartLineReader, TheOwnerStopsTheReadingWithinALongLine) {
  const std::string text = "short\n" + std::string(5 * ChartLineReader::kStopQuestionBytes, 'x') + "\nlast\n";
  std::istringstream input(text);
  ChartLineReader reader(input, 16);
  int questions = 0;
  reader.setStop([&questions] { return ++questions == 2; });
  std::string line;
  ASSERT_TRUE(reader.next(line));
  EXPECT_EQ(line, "short");
  EXPECT_FALSE(reader.next(line));
  EXPECT_TRUE(reader.stopped());
  EXPECT_EQ(questions, 2);  // after each megabyte of the line, until the yes
  EXPECT_FALSE(reader.next(line));
  EXPECT_LT(static_cast<std::size_t>(input.tellg()), 3 * ChartLineReader::kStopQuestionBytes);
}

}  // namespace
}  // namespace fileManagement::musicalScore
