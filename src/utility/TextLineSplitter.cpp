/*
 * Splits text into lines by carrying the unfinished line, a too-long flag and a pending CR from
 * one add to the next. finish then flushes a last line that has no line end.
 */
#include "utility/TextLineSplitter.h"

#include <algorithm>

void TextLineSplitter::add(std::string_view piece) {
  while (!piece.empty()) {
    if (fAfterCarriageReturn && piece.front() == '\n') {
      piece.remove_prefix(1);  // the LF of a CR LF: the line already ended at the CR
    }
    fAfterCarriageReturn = false;
    const std::size_t end = std::min(piece.find_first_of("\r\n"), piece.size());
    const std::string_view part = piece.substr(0, end);
    fLineStarted = fLineStarted || !part.empty();
    // Once a line passes the limit, its bytes are dropped. With a limit of 256, parts of 200 and
    // 100 bytes make the line too long.
    if (!fTooLong && fLine.size() + part.size() <= fMaxLineBytes) {
      fLine.append(part);
    } else {
      fTooLong = true;
      fLine.clear();
    }
    if (end == piece.size()) {
      return;
    }
    // A CR at the very end of a piece still lets the next piece's leading LF be skipped.
    fAfterCarriageReturn = piece[end] == '\r';
    endLine();
    piece.remove_prefix(end + 1);
  }
}

void TextLineSplitter::finish() {
  if (fLineStarted) {
    endLine();
  }
  fAfterCarriageReturn = false;
}

void TextLineSplitter::endLine() {
  fVisit(fLine, fTooLong);
  fLine.clear();
  fTooLong = false;
  fLineStarted = false;
}
