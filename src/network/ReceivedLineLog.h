// What the talk writes to the log about the lines the peer sent. The peer decides how many lines arrive and what they
// hold, so the log takes a bounded part: at most a few lines a frame and a count of the rest, at most a fixed number
// of entries in a whole talk, each line cut short and every byte outside printable ASCII (line ends included) escaped,
// so that nothing a peer sends can pose as a line of the program's own. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace network {

class ReceivedLineLog {
 public:
  // Received lines logged in one frame; the rest of the frame's lines get one count line.
  static constexpr std::size_t kLinesPerFrame = 4;
  // Entries (lines and count lines) one talk writes; beyond them lines are only counted.
  static constexpr std::size_t kEntriesPerTalk = 64;
  // Characters of a logged line, escapes included; a longer one is cut and ends in "...".
  static constexpr std::size_t kLoggedLength = 80;

  // `source` heads every entry (the screen's operation name).
  explicit ReceivedLineLog(const char* source) : fSource(source) {}

  // A new talk starts with the whole allowance.
  void startTalk();
  // One frame's received lines, in order. The first of them (within the allowance) are logged as
  // `<source>: received "<line>"`; the others are counted.
  void logFrame(const std::vector<std::string>& lines);
  // The talk ended: one line with the count of lines that were not logged, when there were any.
  void endTalk();

  // A line as the log shows it: printable ASCII as it is except '"' and '\', everything else as \xNN, cut to
  // kLoggedLength characters (no escape split) with "..." after a cut.
  static std::string escaped(const std::string& line);

 private:
  bool takeEntry();

  const char* fSource;
  std::size_t fEntriesLeft = kEntriesPerTalk;
  std::uint64_t fNotLogged = 0;
};

}  // namespace network
