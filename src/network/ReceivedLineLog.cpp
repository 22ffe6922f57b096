/*
 * Spends a per-talk allowance of log entries. logFrame takes one entry for each logged line and
 * one for the count line of a frame's rest. takeEntry announces once when the allowance runs out.
 * endTalk reports every line that was counted but not logged.
 */
#include "network/ReceivedLineLog.h"

#include <cstdio>

#include "utility/DebugLog.h"

namespace network {

void ReceivedLineLog::startTalk() {
  fEntriesLeft = kEntriesPerTalk;
  fNotLogged = 0;
}

bool ReceivedLineLog::takeEntry() {
  if (fEntriesLeft == 0) return false;
  // The entry that empties the allowance is still granted; the notice comes just before it, once
  // per talk.
  if (--fEntriesLeft == 0) writeDebugLog("%s: further received lines are counted, not logged\n", fSource);
  return true;
}

void ReceivedLineLog::logFrame(const std::vector<std::string>& lines) {
  std::size_t logged = 0;
  while (logged < lines.size() && logged < kLinesPerFrame && takeEntry()) {
    writeDebugLog("%s: received \"%s\"\n", fSource, escaped(lines[logged]).c_str());
    ++logged;
  }
  const std::size_t rest = lines.size() - logged;
  // Lines reported in a count line are still added here, so endTalk's total includes them.
  fNotLogged += rest;
  if (rest > 0 && takeEntry()) writeDebugLog("%s: received %zu more lines\n", fSource, rest);
}

void ReceivedLineLog::endTalk() {
  if (fNotLogged > 0) {
    writeDebugLog("%s: %llu received lines were not logged\n", fSource, static_cast<unsigned long long>(fNotLogged));
  }
  fNotLogged = 0;
}

std::string ReceivedLineLog::escaped(const std::string& line) {
  std::string shown;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    char piece[5] = {c, '\0'};
    if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') std::snprintf(piece, sizeof piece, "\\x%02x", byte);
    // A whole escape is dropped rather than split: at 78 characters, a 4-character \xNN would make
    // 82, so the line stops at 78 and gets "...".
    if (shown.size() + std::char_traits<char>::length(piece) > kLoggedLength) return shown + "...";
    shown += piece;
  }
  return shown;
}

}  // namespace network
