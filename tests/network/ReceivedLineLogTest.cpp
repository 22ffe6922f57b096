// The talk's log of received lines: escaped and cut so no peer can forge a line, a few a frame and a bounded number a
// talk, with the rest counted.
#include "network/ReceivedLineLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ScopedWorkingFolder.h"
#include "utility/DebugLog.h"

namespace network {
namespace {

// Matches may overlap, because each search resumes one byte after the previous match.
std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Printable ASCII, including %, passes unchanged; control bytes, quote, backslash and bytes from
// 0x7f up become lowercase \xNN. Output stops at 80 characters plus "..." without splitting an
// escape: 79 a's and a newline drop the whole 4-character escape, and 30 newlines show as 20
// escapes.
TEST(ReceivedLineLog, EveryByteOutsidePrintableAsciiIsEscapedAndALongLineIsCutWithoutSplittingAnEscape) {
  struct Case {
    std::string line;
    std::string shown;
  } cases[] = {
      {"hello, %s%n", "hello, %s%n"},
      {"a\nb\r\n[WRN]x:1:forged", "a\\x0ab\\x0d\\x0a[WRN]x:1:forged"},
      {"say \"hi\" \\ bye", "say \\x22hi\\x22 \\x5c bye"},
      {std::string("\x7f\x82\xa0\x01", 4), "\\x7f\\x82\\xa0\\x01"},
      {std::string(200, 'a'), std::string(80, 'a') + "..."},
      {std::string(79, 'a') + "\n", std::string(79, 'a') + "..."},
      {std::string(30, '\n'), [] {
         std::string twenty;
         for (int i = 0; i < 20; ++i) twenty += "\\x0a";
         return twenty + "...";
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(ReceivedLineLog::escaped(c.line), c.shown) << c.line;
}

TEST(ReceivedLineLog, AFewLinesAFrameAndABoundedNumberATalkAreLoggedAndTheRestCounted) {
  ScopedWorkingFolder folder;
  restartDebugLog();
  // "talk" is the prefix of every line this log writes.
  ReceivedLineLog log("talk");
  log.startTalk();
  // The frame of 2 lines is logged in full, but of the 6-line frame only four lines appear,
  // followed by a count of the other 2.
  log.logFrame({"one", "two"});
  log.logFrame({"l0", "l1", "l2", "l3", "l4", "l5"});
  const std::string firstFrames = ScopedWorkingFolder::read("DEBUGLOG.txt");
  EXPECT_NE(firstFrames.find("talk: received \"one\"\ntalk: received \"two\"\ntalk: received \"l0\"\n"
                             "talk: received \"l1\"\ntalk: received \"l2\"\ntalk: received \"l3\"\n"
                             "talk: received 2 more lines\n"),
            std::string::npos)
      << firstFrames;

  // sent starts at the 8 lines already fed and grows by 100 per flood frame, reaching 10008.
  std::size_t sent = 8;
  for (int frame = 0; frame < 100; ++frame, sent += 100) log.logFrame(std::vector<std::string>(100, "flood"));
  log.endTalk();
  const std::string written = ScopedWorkingFolder::read("DEBUGLOG.txt");
  const std::size_t lines = countOf(written, "talk: received \"");
  const std::size_t counts = countOf(written, " more lines\n");
  // Each logged line and each count line uses up one entry of the per-talk allowance.
  EXPECT_EQ(lines + counts, ReceivedLineLog::kEntriesPerTalk);
  EXPECT_EQ(countOf(written, "talk: further received lines are counted, not logged\n"), 1U);
  // At the end of the talk, the report gives every received line that was not logged verbatim,
  // counted lines included.
  EXPECT_NE(written.find("talk: " + std::to_string(sent - lines) + " received lines were not logged\n"),
            std::string::npos)
      << written;

  // A new talk starts with the full allowance again.
  log.startTalk();
  log.logFrame({"again"});
  log.endTalk();
  EXPECT_NE(ScopedWorkingFolder::read("DEBUGLOG.txt").find("talk: received \"again\"\n"), std::string::npos)
      << "a new talk has the whole allowance";
}

}  // namespace
}  // namespace network
