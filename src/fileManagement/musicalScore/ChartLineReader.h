// Reads a chart file's lines for the header readers and the converters: a line ends at a line feed and a carriage
// return before it is dropped. A file that starts with a UTF-8 byte-order mark is UTF-8: the mark is dropped and each
// line is turned into the system code page, so that texts and cut positions are those of the same chart saved in
// CP932. Every reader keeps at most a given number of bytes of a line (the header readers kMaxHeaderLineBytes, the
// converters kMaxBodyLineBytes) and skips the rest without holding it, so that reading a chart takes bounded memory
// whatever its file holds; a line of gigabytes is skipped in blocks, and the owner may stop the reading in between.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "fileManagement/musicalScore/ChartHeaderFields.h"

namespace fileManagement::musicalScore {

class ChartLineReader {
 public:
  // Far more than any header line needs: a key, a blank and a text of at most ChartHeaderFields::kMaxTextBytes.
  static constexpr std::size_t kMaxHeaderLineBytes = 1024;
  // More than any body line of either format can use: a BMS channel line is a key of at most 8 characters and a
  // grid of at most CBmsConverter::kMaxResolution characters (2^18; a finer bar is left out), and the own format's
  // object lines are read on grids of the same fineness.
  static constexpr std::size_t kMaxBodyLineBytes = std::size_t{1} << 19;
  // The owner's stop question is asked whenever this many more bytes of one line were read.
  static constexpr std::size_t kStopQuestionBytes = std::size_t{1} << 20;

  // A line longer than maxLineBytes keeps its first bytes, up to the last whole character; the rest is skipped
  // without being held in memory.
  ChartLineReader(std::istream& input, std::size_t maxLineBytes);

  // Lets the owner stop the reading within a long line: `stop` is asked every kStopQuestionBytes of one line, and a
  // yes ends the reading as the end of the file does.
  void setStop(std::function<bool()> stop) { fStop = std::move(stop); }

  // False at the end of the file, when it cannot be read any further or when the owner stopped the reading.
  bool next(std::string& line);
  // True once a line was cut.
  bool cutLines() const { return fCutLines; }
  // True when the line next gave last was cut.
  bool lastLineCut() const { return fLastLineCut; }
  // True when the owner's stop question ended the reading.
  bool stopped() const { return fStopped; }
  // True, once the first line was read, when the file holds no line feed at all and a carriage return with more
  // than carriage returns after it: its lines end in CR alone, so the whole file is one line to this reader. The
  // whole first line counts, also what of it is skipped. A file with a line feed anywhere is read by its lines
  // (its first line may have lost one to a stray CR), and carriage returns at the end of the file end it.
  bool carriageReturnLineEnds() const { return fCarriageReturnLineEnds; }

 private:
  bool readCappedLine(std::string& line);
  bool askStop(std::size_t& nextQuestion, std::size_t lineBytes);
  // Looks at the first line's bytes as they pass, kept or skipped, for a carriage return that breaks the line.
  void watchFirstLine(std::string_view bytes);

  std::istream& fInput;
  const std::size_t fMaxLineBytes;
  std::vector<char> fBlock;  // one block of a line as it is read
  std::function<bool()> fStop;
  bool fFirstLine = true;
  bool fUtf8 = false;
  bool fLineTruncated = false;  // the last line read had more bytes than were kept
  bool fLastLineCut = false;
  bool fCutLines = false;
  bool fStopped = false;
  bool fLineFeedEnded = false;            // the last line read ended at a line feed
  bool fFirstLineCarriageReturn = false;  // the first line holds a carriage return ...
  bool fFirstLineBroken = false;          // ... with more than carriage returns after it
  bool fCarriageReturnLineEnds = false;
};

// The rest of the line from its (n + 1)-th byte, counted from the start of the line; empty when it ends before. At
// most ChartHeaderFields::kMaxTextBytes of it, up to the last whole character; `cut` is set when more was there.
std::string lineFrom(const std::string& line, std::size_t n, bool& cut);
// The line's second blank-separated word read as a 32-bit decimal integer, as a stream extraction reads it; the
// value is left as it was when no number can be read.
void readIntegerOfLine(const std::string& line, std::int32_t& value);

// The header fields both chart formats read alike: a text from the key's value position (the sound file only from
// the first line that names one), or the play level as the line's number.
enum class SharedField { None, Bpm, Genre, Title, Artist, ObjCreator, StageFile, SoundFile, PlayLevel };

// Stores what the line gives for a shared field (nothing for SharedField::None).
void readSharedField(const std::string& line, std::size_t valueAt, SharedField field, ChartHeaderFields& fields);

// One header key of a chart format: its text, what it stands for (a shared field, or a key of the format's own),
// and where a text value starts, counted from the start of the line.
template <typename Key>
struct HeaderKeyRule {
  std::string_view text;
  Key key;
  std::size_t valueAt;
  SharedField field = SharedField::None;
};

// The first rule, in table order, whose text stands anywhere in the line; null when none does.
template <typename Key, std::size_t N>
const HeaderKeyRule<Key>* firstKeyIn(const std::string& line, const std::array<HeaderKeyRule<Key>, N>& rules) {
  for (const HeaderKeyRule<Key>& rule : rules) {
    if (line.find(rule.text) != std::string::npos) return &rule;
  }
  return nullptr;
}

}  // namespace fileManagement::musicalScore
