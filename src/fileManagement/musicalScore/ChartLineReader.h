// Reads a chart file's lines for the header readers and the converters: a line ends at a line feed and a carriage
// return before it is dropped. A file that starts with a UTF-8 byte-order mark is UTF-8: the mark is dropped and each
// line is turned into the system code page, so that texts and cut positions are those of the same chart saved in
// CP932. The header readers keep at most kMaxHeaderLineBytes of a line, so that a chart's header takes bounded
// memory whatever its file holds; the converters read the body's lines whole.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <limits>
#include <string>
#include <string_view>

#include "fileManagement/musicalScore/ChartHeaderFields.h"

namespace fileManagement::musicalScore {

class ChartLineReader {
 public:
  static constexpr std::size_t kWholeLines = std::numeric_limits<std::size_t>::max();
  // Far more than any header line needs: a key, a blank and a text of at most ChartHeaderFields::kMaxTextBytes.
  static constexpr std::size_t kMaxHeaderLineBytes = 1024;

  // A line longer than maxLineBytes keeps its first bytes, up to the last whole character; the rest is skipped
  // without being held in memory.
  explicit ChartLineReader(std::istream& input, std::size_t maxLineBytes = kWholeLines)
      : fInput(input), fMaxLineBytes(maxLineBytes) {}

  // False at the end of the file or when it cannot be read any further.
  bool next(std::string& line);
  // True once a line was cut.
  bool cutLines() const { return fCutLines; }

 private:
  bool readLine(std::string& line);
  bool readCappedLine(std::string& line);

  std::istream& fInput;
  const std::size_t fMaxLineBytes;
  bool fFirstLine = true;
  bool fUtf8 = false;
  bool fLineTruncated = false;  // the last line read had more bytes than were kept
  bool fCutLines = false;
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
