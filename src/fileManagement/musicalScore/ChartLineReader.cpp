#include "fileManagement/musicalScore/ChartLineReader.h"

#include <cstdint>
#include <locale>
#include <sstream>

#include "utility/FileUtility.h"

namespace fileManagement::musicalScore {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool ChartLineReader::next(std::string& line) {
  if (!std::getline(fInput, line)) {
    return false;
  }
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  if (fFirstLine && line.starts_with(kUtf8ByteOrderMark)) {
    fUtf8 = true;
    line.erase(0, kUtf8ByteOrderMark.size());
  }
  fFirstLine = false;
  if (fUtf8 && !line.empty()) {
    // Malformed UTF-8 converts to nothing; such a line is kept as it is.
    std::string converted = utf8ToAnsi(line);
    if (!converted.empty()) {
      line = std::move(converted);
    }
  }
  return true;
}

std::string lineFrom(const std::string& line, std::size_t n) { return line.size() > n ? line.substr(n) : ""; }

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
      fields.bpm = lineFrom(line, valueAt);
      break;
    case SharedField::Genre:
      fields.genre = lineFrom(line, valueAt);
      break;
    case SharedField::Title:
      fields.title = lineFrom(line, valueAt);
      break;
    case SharedField::Artist:
      fields.artist = lineFrom(line, valueAt);
      break;
    case SharedField::ObjCreator:
      fields.objCreator = lineFrom(line, valueAt);
      break;
    case SharedField::StageFile:
      fields.stageFile = lineFrom(line, valueAt);
      break;
    case SharedField::SoundFile:
      if (fields.soundFileName.empty()) {
        fields.soundFileName = lineFrom(line, valueAt);
      }
      break;
    case SharedField::PlayLevel:
      readIntegerOfLine(line, fields.playLevel);
      break;
  }
}

}  // namespace fileManagement::musicalScore
