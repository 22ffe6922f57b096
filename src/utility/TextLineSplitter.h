// Cuts a text that arrives in pieces (a file read block by block) into lines, whatever the line ends: CR, LF and
// CR LF each end one line. At most maxLineBytes of a line are held; a longer line is handed on as too long, without
// its bytes, so that memory stays bounded whatever the text holds.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TextLineSplitter {
 public:
  // `line` without its end; empty when `tooLong`.
  using Visit = std::function<void(std::string_view line, bool tooLong)>;

  TextLineSplitter(std::size_t maxLineBytes, Visit visit) : fMaxLineBytes(maxLineBytes), fVisit(std::move(visit)) {}

  // Hands on every line the piece completes.
  void add(std::string_view piece);
  // Hands on the last line when the text does not end with a line end.
  void finish();

 private:
  void endLine();

  const std::size_t fMaxLineBytes;
  Visit fVisit;
  std::string fLine;
  bool fTooLong = false;
  bool fLineStarted = false;  // a byte of the current line was seen
  bool fAfterCarriageReturn = false;
};
