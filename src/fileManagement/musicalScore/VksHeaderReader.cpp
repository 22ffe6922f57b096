#include "fileManagement/musicalScore/VksHeaderReader.h"

#include <array>
#include <string_view>

#include "fileManagement/musicalScore/ChartLineReader.h"

namespace fileManagement::musicalScore {

namespace {

enum class VksKey { Data, Difficulty, Bpm, Genre, Title, Artist, ObjCreator, StageFile, Bgm, Level, BpmTable, ScoreType };

using KeyRule = HeaderKeyRule<VksKey>;

// Tested in this order; the first key found anywhere in the line decides.
constexpr std::array<KeyRule, 12> kKeys{{
    {"<DATA>", VksKey::Data, 0},
    {"#DIFFICULTY", VksKey::Difficulty, 12},
    {"#BPM ", VksKey::Bpm, 5},
    {"#GENRE", VksKey::Genre, 7},
    {"#TITLE", VksKey::Title, 7},
    {"#ARTIST", VksKey::Artist, 8},
    {"#OBJCREATOR", VksKey::ObjCreator, 12},
    {"#STAGEFILE", VksKey::StageFile, 11},
    {"#BGM", VksKey::Bgm, 5},
    {"#LV", VksKey::Level, 0},
    {"#BPM", VksKey::BpmTable, 0},
    {"#SCORETYPE", VksKey::ScoreType, 0},
}};

constexpr std::array<std::string_view, 5> kDifficultyNames{"PRACTICE", "BASIC", "MEDIUM", "HARD", "LUNATIC"};

std::int32_t difficultyOfName(const std::string& name) {
  for (std::size_t i = 0; i < kDifficultyNames.size(); ++i) {
    if (name == kDifficultyNames[i]) {
      return static_cast<std::int32_t>(i);
    }
  }
  return ChartHeaderFields::kDefaultDifficulty;
}

void readLine(const std::string& line, const KeyRule& rule, VksHeader& header, std::string& difficultyName) {
  ChartHeaderFields& fields = header.fields;
  const std::string value = lineFrom(line, rule.valueAt);
  switch (rule.key) {
    case VksKey::Data:
    case VksKey::BpmTable:
      break;
    case VksKey::Difficulty:
      difficultyName = value;
      break;
    case VksKey::Bpm:
      fields.bpm = value;
      break;
    case VksKey::Genre:
      fields.genre = value;
      break;
    case VksKey::Title:
      fields.title = value;
      break;
    case VksKey::Artist:
      fields.artist = value;
      break;
    case VksKey::ObjCreator:
      fields.objCreator = value;
      break;
    case VksKey::StageFile:
      fields.stageFile = value;
      break;
    case VksKey::Bgm:
      if (fields.soundFileName.empty()) {
        fields.soundFileName = value;
      }
      break;
    case VksKey::Level:
      readIntegerOfLine(line, fields.playLevel);
      break;
    case VksKey::ScoreType:
      readIntegerOfLine(line, header.scoreType);
      break;
  }
}

}  // namespace

VksHeader readVksHeader(std::istream& chart) {
  VksHeader header;
  std::string difficultyName;
  ChartLineReader reader(chart);
  std::string line;
  while (reader.next(line)) {
    const KeyRule* rule = firstKeyIn(line, kKeys);
    if (rule == nullptr) {
      continue;
    }
    if (rule->key == VksKey::Data) {
      break;
    }
    readLine(line, *rule, header, difficultyName);
  }
  header.fields.difficulty = difficultyOfName(difficultyName);
  return header;
}

}  // namespace fileManagement::musicalScore
