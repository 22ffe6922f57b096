/*
 * Scans chart lines up to "<DATA>", matching each against the ordered key table and sending its
 * value into the shared fields, the difficulty name or the score type. The difficulty arrives as
 * text and becomes an index only after the loop. The line reader's cut and line-end flags are
 * copied in last.
 */
#include "fileManagement/musicalScore/VksHeaderReader.h"

#include <array>
#include <string_view>

#include "fileManagement/musicalScore/ChartLineReader.h"

namespace fileManagement::musicalScore {

namespace {

// Ignored catches the bare "#BPM". A line "#BPM 150" meets the earlier "#BPM " rule first and is
// read as the tempo. A line such as "#BPM01 ..." misses that rule and matches only the bare one,
// so it is dropped.
enum class VksKey { Data, Difficulty, Shared, Ignored, ScoreType };

using KeyRule = HeaderKeyRule<VksKey>;

// Tested in this order; the first key found anywhere in the line decides.
constexpr std::array<KeyRule, 12> kKeys{{
    {"<DATA>", VksKey::Data, 0},
    {"#DIFFICULTY", VksKey::Difficulty, 12},
    {"#BPM ", VksKey::Shared, 5, SharedField::Bpm},
    {"#GENRE", VksKey::Shared, 7, SharedField::Genre},
    {"#TITLE", VksKey::Shared, 7, SharedField::Title},
    {"#ARTIST", VksKey::Shared, 8, SharedField::Artist},
    {"#OBJCREATOR", VksKey::Shared, 12, SharedField::ObjCreator},
    {"#STAGEFILE", VksKey::Shared, 11, SharedField::StageFile},
    {"#BGM", VksKey::Shared, 5, SharedField::SoundFile},
    {"#LV", VksKey::Shared, 0, SharedField::PlayLevel},
    {"#BPM", VksKey::Ignored, 0},  // the tempo table
    {"#SCORETYPE", VksKey::ScoreType, 0},
}};

// Linear search of kDifficultyNames: the matching index is the difficulty, and a name matching
// none gives kDefaultDifficulty.
std::int32_t difficultyOfName(const std::string& name) {
  for (std::size_t i = 0; i < ChartHeaderFields::kDifficultyNames.size(); ++i) {
    if (name == ChartHeaderFields::kDifficultyNames[i]) {
      return static_cast<std::int32_t>(i);
    }
  }
  return ChartHeaderFields::kDefaultDifficulty;
}

// valueAt is where the value begins in the line. Each #DIFFICULTY line overwrites difficultyName,
// so the last one in the header wins.
void readLine(const std::string& line, const KeyRule& rule, VksHeader& header, std::string& difficultyName) {
  switch (rule.key) {
    case VksKey::Data:
    case VksKey::Ignored:
      break;
    case VksKey::Difficulty:
      difficultyName = lineFrom(line, rule.valueAt, header.fields.textCut);
      break;
    case VksKey::Shared:
      readSharedField(line, rule.valueAt, rule.field, header.fields);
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
  ChartLineReader reader(chart, ChartLineReader::kMaxHeaderLineBytes);
  std::string line;
  while (reader.next(line)) {
    const KeyRule* rule = firstKeyIn(line, kKeys);
    if (rule == nullptr) {
      continue;
    }
    // Stopping here means keys inside the note data are never read as header.
    if (rule->key == VksKey::Data) {
      break;
    }
    readLine(line, *rule, header, difficultyName);
  }
  // |= keeps any cut flag already set while the lines were read.
  header.fields.textCut |= reader.cutLines();
  header.fields.carriageReturnLineEnds = reader.carriageReturnLineEnds();
  header.fields.difficulty = difficultyOfName(difficultyName);
  return header;
}

}  // namespace fileManagement::musicalScore
