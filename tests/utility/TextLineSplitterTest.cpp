#include "utility/TextLineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lines as handed on; a line too long shows as "<too long>".
std::vector<std::string> linesOf(const std::vector<std::string>& pieces, std::size_t maxLineBytes = 8) {
  std::vector<std::string> lines;
  TextLineSplitter splitter(maxLineBytes, [&](std::string_view line, bool tooLong) {
    lines.push_back(tooLong ? "<too long>" : std::string(line));
  });
  for (const std::string& piece : pieces) splitter.add(piece);
  splitter.finish();
  return lines;
}

TEST(TextLineSplitterTest, EveryKindOfLineEndEndsOneLine) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb\n\n", {"a", "", "b", ""}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(linesOf({c.text}), c.lines);
    // Cut into pieces at every position, a CR LF among them split in two: the same lines.
    const std::string text = c.text;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      EXPECT_EQ(linesOf({text.substr(0, cut), text.substr(cut)}), c.lines) << "cut at " << cut;
    }
  }
}

TEST(TextLineSplitterTest, ALineLongerThanTheLimitIsHandedOnWithoutItsBytesAndTheNextOnesFollow) {
  EXPECT_EQ(linesOf({"12345678\n123456789\nok"}), (std::vector<std::string>{"12345678", "<too long>", "ok"}));
  // Long across many pieces, ended by a CR whose LF comes in the next piece.
  EXPECT_EQ(linesOf({"1234", "5678", "9\r", "\nok\r"}), (std::vector<std::string>{"<too long>", "ok"}));
  EXPECT_EQ(linesOf({std::string(100000, 'x'), "\rAUTO 1"}), (std::vector<std::string>{"<too long>", "AUTO 1"}));
}

}  // namespace
