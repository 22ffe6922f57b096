#include "fileManagement/musicalScore/ChartLineReader.h"

#include <algorithm>
#include <cstdint>
#include <locale>
#include <sstream>

#include "platform/codepage/CodePage.h"
#include "utility/FileUtility.h"

namespace fileManagement::musicalScore {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// A line is read in blocks of this size: a longer one is cut or skipped block by block.
constexpr std::size_t kReadBlockBytes = 64 * 1024;

// The longest start of the UTF-8 text, at most maxBytes long, that ends between two characters.
std::size_t utf8WholeCharacters(std::string_view text, std::size_t maxBytes) {
  const std::size_t end = std::min(maxBytes, text.size());
  std::size_t start = end;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
    --start;  // back over continuation bytes to the last character's first byte
  }
  if (start == 0) {
    return end;
  }
  const std::size_t lead = start - 1;
  const auto first = static_cast<unsigned char>(text[lead]);
  const std::size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
  return lead + length <= end ? end : lead;
}

}  // namespace

ChartLineReader::ChartLineReader(std::istream& input, std::size_t maxLineBytes)
    : fInput(input), fMaxLineBytes(maxLineBytes), fBlock(kReadBlockBytes) {}

// As std::getline, but holds at most one byte more than the cap (a carriage return before the line feed may still
// be dropped); the rest of a longer line is read block by block and dropped.
bool ChartLineReader::readCappedLine(std::string& line) {
  line.clear();
  fLineTruncated = false;
  if (!fInput.good()) {
    return false;
  }
  std::size_t lineBytes = 0;  // read of this line so far, kept or not
  std::size_t nextQuestion = kStopQuestionBytes;
  for (;;) {
    fInput.getline(fBlock.data(), static_cast<std::streamsize>(fBlock.size()));
    const auto extracted = static_cast<std::size_t>(fInput.gcount());
    // A block that filled up sets failbit before the line feed; a line feed is extracted but not stored; the end of
    // the file (or a read error) ends the line where it stands.
    const bool blockFull = fInput.fail() && !fInput.eof() && !fInput.bad();
    const bool lineFeed = !fInput.fail() && !fInput.eof();
    const std::size_t stored = lineFeed ? extracted - 1 : extracted;
    if (fFirstLine) {
      watchFirstLine(std::string_view(fBlock.data(), stored));
    }
    const std::size_t room = fMaxLineBytes + 1 - line.size();
    line.append(fBlock.data(), std::min(stored, room));
    fLineTruncated = fLineTruncated || stored > room;
    lineBytes += extracted;
    if (!blockFull) {
      fLineFeedEnded = lineFeed;
      return lineBytes > 0 || lineFeed;
    }
    fInput.clear();
    if (askStop(nextQuestion, lineBytes)) {
      return false;
    }
  }
}

void ChartLineReader::watchFirstLine(std::string_view bytes) {
  if (fFirstLineBroken) {
    return;
  }
  std::size_t from = 0;
  if (!fFirstLineCarriageReturn) {
    from = bytes.find('\r');
    if (from == std::string_view::npos) {
      return;
    }
    fFirstLineCarriageReturn = true;
  }
  fFirstLineBroken = bytes.find_first_not_of('\r', from) != std::string_view::npos;
}

bool ChartLineReader::askStop(std::size_t& nextQuestion, std::size_t lineBytes) {
  if (lineBytes < nextQuestion || !fStop) {
    return false;
  }
  nextQuestion = lineBytes + kStopQuestionBytes;
  fStopped = fStop();
  return fStopped;
}

bool ChartLineReader::next(std::string& line) {
  fLastLineCut = false;
  if (fStopped || !readCappedLine(line)) {
    return false;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  if (fFirstLine) {
    // The first line ends at the first line feed: one that ended without it was the whole file.
    fCarriageReturnLineEnds = fFirstLineBroken && !fLineFeedEnded;
    if (line.starts_with(kUtf8ByteOrderMark)) {
      fUtf8 = true;
      line.erase(0, kUtf8ByteOrderMark.size());
    }
    fFirstLine = false;
  }
  if (fLineTruncated || line.size() > fMaxLineBytes) {
    const std::size_t kept = std::min(line.size(), fMaxLineBytes);
    line.resize(fUtf8 ? utf8WholeCharacters(line, kept) : platform::cp932WholeCharacterLength(line, kept));
    fCutLines = true;
    fLastLineCut = true;
  }
  if (fUtf8 && !line.empty()) {
    // Malformed UTF-8 converts to nothing; such a line is kept as it is.
    std::string converted = utf8ToAnsi(line);
    if (!converted.empty()) {
      line = std::move(converted);
    }
  }
  return true;
}

std::string lineFrom(const std::string& line, std::size_t n, bool& cut) {
  if (line.size() <= n) {
    return "";
  }
  const std::string_view value = std::string_view(line).substr(n);
  if (value.size() <= ChartHeaderFields::kMaxTextBytes) {
    return std::string(value);
  }
  cut = true;
  return std::string(value.substr(0, platform::cp932WholeCharacterLength(value, ChartHeaderFields::kMaxTextBytes)));
}

void readIntegerOfLine(const std::string& line, std::int32_t& value) {
  std::istringstream stream(line);
  stream.imbue(std::locale::classic());
  std::string key;
  std::int32_t number = 0;
  // A failed extraction stores 0 (or the range limit): only a successful one may reach the value.
  if (stream >> key >> number) {
    value = number;
  }
}

void readSharedField(const std::string& line, std::size_t valueAt, SharedField field, ChartHeaderFields& fields) {
  switch (field) {
    case SharedField::None:
      break;
    case SharedField::Bpm:
      fields.bpm = lineFrom(line, valueAt, fields.textCut);
      break;
    case SharedField::Genre:
      fields.genre = lineFrom(line, valueAt, fields.textCut);
      break;
    case SharedField::Title:
      fields.title = lineFrom(line, valueAt, fields.textCut);
      break;
    case SharedField::Artist:
      fields.artist = lineFrom(line, valueAt, fields.textCut);
      break;
    case SharedField::ObjCreator:
      fields.objCreator = lineFrom(line, valueAt, fields.textCut);
      break;
    case SharedField::StageFile:
      fields.stageFile = lineFrom(line, valueAt, fields.textCut);
      break;
    case SharedField::SoundFile:
      if (fields.soundFileName.empty()) {
        fields.soundFileName = lineFrom(line, valueAt, fields.textCut);
      }
      break;
    case SharedField::PlayLevel:
      readIntegerOfLine(line, fields.playLevel);
      break;
  }
}

}  // namespace fileManagement::musicalScore
