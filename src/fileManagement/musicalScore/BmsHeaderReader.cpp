#include "fileManagement/musicalScore/BmsHeaderReader.h"

#include <array>
#include <string_view>

#include "fileManagement/musicalScore/ChartLineReader.h"

namespace fileManagement::musicalScore {

namespace {

constexpr std::int32_t kDefaultDifficultyNumber = 2;
constexpr std::int32_t kLowestDifficultyNumber = 1;
constexpr std::int32_t kHighestDifficultyNumber = 5;

enum class BmsKey {
  EndOfHeader, BlueFlag, Difficulty, Bpm, Genre, Title, Artist, ObjCreator, StageFile, Wav, PlayLevel,
  BpmTable, Total, BlueDataFile
};

using KeyRule = HeaderKeyRule<BmsKey>;

// Tested in this order; the first key found anywhere in the line decides.
constexpr std::array<KeyRule, 14> kKeys{{
    {"#0", BmsKey::EndOfHeader, 0},
    {"#BLUEFLAG", BmsKey::BlueFlag, 0},
    {"#DIFFICULTY", BmsKey::Difficulty, 0},
    {"#BPM ", BmsKey::Bpm, 5},
    {"#GENRE", BmsKey::Genre, 7},
    {"#TITLE", BmsKey::Title, 7},
    {"#ARTIST", BmsKey::Artist, 8},
    {"#OBJCREATOR", BmsKey::ObjCreator, 12},
    {"#STAGEFILE", BmsKey::StageFile, 11},
    {"#WAV", BmsKey::Wav, 7},  // "#WAV", a two-character index and a blank
    {"#PLAYLEVEL", BmsKey::PlayLevel, 0},
    {"#BPM", BmsKey::BpmTable, 0},
    {"#TOTAL", BmsKey::Total, 0},
    {"#BLUEDATAFILE", BmsKey::BlueDataFile, 14},
}};

// False when the line ends the header.
bool readLine(const std::string& line, const KeyRule& rule, BmsHeader& header, std::int32_t& difficultyNumber) {
  ChartHeaderFields& fields = header.fields;
  const std::string value = lineFrom(line, rule.valueAt);
  switch (rule.key) {
    case BmsKey::EndOfHeader:
    case BmsKey::BlueFlag:
      return false;
    case BmsKey::Difficulty:
      readIntegerOfLine(line, difficultyNumber);
      break;
    case BmsKey::Bpm:
      fields.bpm = value;
      break;
    case BmsKey::Genre:
      fields.genre = value;
      break;
    case BmsKey::Title:
      fields.title = value;
      break;
    case BmsKey::Artist:
      fields.artist = value;
      break;
    case BmsKey::ObjCreator:
      fields.objCreator = value;
      break;
    case BmsKey::StageFile:
      fields.stageFile = value;
      break;
    case BmsKey::Wav:
      if (fields.soundFileName.empty()) {
        fields.soundFileName = value;
      }
      break;
    case BmsKey::PlayLevel:
      readIntegerOfLine(line, fields.playLevel);
      break;
    case BmsKey::BpmTable:
    case BmsKey::Total:
      break;
    case BmsKey::BlueDataFile:
      header.blueFileName = value;
      break;
  }
  return true;
}

}  // namespace

std::optional<BmsHeader> readBmsHeader(std::istream& chart) {
  BmsHeader header;
  std::int32_t difficultyNumber = kDefaultDifficultyNumber;
  ChartLineReader reader(chart);
  std::string line;
  while (reader.next(line)) {
    const KeyRule* rule = firstKeyIn(line, kKeys);
    if (rule == nullptr) {
      continue;
    }
    if (rule->key == BmsKey::BlueFlag) {
      return std::nullopt;
    }
    if (!readLine(line, *rule, header, difficultyNumber)) {
      break;
    }
  }
  if (difficultyNumber < kLowestDifficultyNumber || difficultyNumber > kHighestDifficultyNumber) {
    difficultyNumber = kDefaultDifficultyNumber;
  }
  header.fields.difficulty = difficultyNumber - 1;
  return header;
}

}  // namespace fileManagement::musicalScore
