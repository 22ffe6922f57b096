/*
 * Reads a BMS chart's header line by line, acting on the first key of kKeys found in each line:
 * shared fields go into ChartHeaderFields, the blue-side file name is kept, "#0" stops the reading
 * and "#BLUEFLAG" rejects the whole file. The list's order matters, as "#BPM " comes before the
 * bare "#BPM" of the tempo table. The difficulty is kept as a 1-to-5 number until the end, then
 * stored zero-based. Cuts made by the line reader are merged into textCut afterwards.
 */
#include "fileManagement/musicalScore/BmsHeaderReader.h"

#include <array>
#include <string_view>

#include "fileManagement/musicalScore/ChartLineReader.h"

namespace fileManagement::musicalScore {

namespace {

// A number outside 1 to 5, or none at all, falls back to 2.
constexpr std::int32_t kDefaultDifficultyNumber = 2;
constexpr std::int32_t kLowestDifficultyNumber = 1;
constexpr std::int32_t kHighestDifficultyNumber = 5;

// What a matched key makes the reader do with its line.
enum class BmsKey { EndOfHeader, BlueFlag, Difficulty, Shared, Ignored, BlueDataFile };

using KeyRule = HeaderKeyRule<BmsKey>;

// Tested in this order; the first key found anywhere in the line decides.
constexpr std::array<KeyRule, 14> kKeys{{
    {"#0", BmsKey::EndOfHeader, 0},
    {"#BLUEFLAG", BmsKey::BlueFlag, 0},
    {"#DIFFICULTY", BmsKey::Difficulty, 0},
    {"#BPM ", BmsKey::Shared, 5, SharedField::Bpm},
    {"#GENRE", BmsKey::Shared, 7, SharedField::Genre},
    {"#TITLE", BmsKey::Shared, 7, SharedField::Title},
    {"#ARTIST", BmsKey::Shared, 8, SharedField::Artist},
    {"#OBJCREATOR", BmsKey::Shared, 12, SharedField::ObjCreator},
    {"#STAGEFILE", BmsKey::Shared, 11, SharedField::StageFile},
    {"#WAV", BmsKey::Shared, 7, SharedField::SoundFile},  // "#WAV", a two-character index and a blank
    {"#PLAYLEVEL", BmsKey::Shared, 0, SharedField::PlayLevel},
    {"#BPM", BmsKey::Ignored, 0},  // the tempo table
    {"#TOTAL", BmsKey::Ignored, 0},
    {"#BLUEDATAFILE", BmsKey::BlueDataFile, 14},
}};

// False when the line ends the header.
bool readLine(const std::string& line, const KeyRule& rule, BmsHeader& header, std::int32_t& difficultyNumber) {
  switch (rule.key) {
    // The first "#0" line ends the header, so no later line is read.
    case BmsKey::EndOfHeader:
    case BmsKey::BlueFlag:
      return false;
    case BmsKey::Difficulty:
      // Read into a local that is range-checked only after the loop.
      readIntegerOfLine(line, difficultyNumber);
      break;
    case BmsKey::Shared:
      readSharedField(line, rule.valueAt, rule.field, header.fields);
      break;
    case BmsKey::Ignored:
      break;
    case BmsKey::BlueDataFile:
      // The value starts at the rule's offset, 14 for "#BLUEDATAFILE" and its blank; textCut is
      // handed over with it.
      header.blueFileName = lineFrom(line, rule.valueAt, header.fields.textCut);
      break;
  }
  return true;
}

}  // namespace

std::optional<BmsHeader> readBmsHeader(std::istream& chart) {
  BmsHeader header;
  std::int32_t difficultyNumber = kDefaultDifficultyNumber;
  // Lines longer than kMaxHeaderLineBytes reach this loop cut.
  ChartLineReader reader(chart, ChartLineReader::kMaxHeaderLineBytes);
  std::string line;
  while (reader.next(line)) {
    const KeyRule* rule = firstKeyIn(line, kKeys);
    if (rule == nullptr) {
      continue;
    }
    // A blue-side file is rejected even when fields were already read.
    if (rule->key == BmsKey::BlueFlag) {
      return std::nullopt;
    }
    if (!readLine(line, *rule, header, difficultyNumber)) {
      break;
    }
  }
  // The OR keeps any cut already recorded while reading a field.
  header.fields.textCut |= reader.cutLines();
  header.fields.carriageReturnLineEnds = reader.carriageReturnLineEnds();
  if (difficultyNumber < kLowestDifficultyNumber || difficultyNumber > kHighestDifficultyNumber) {
    difficultyNumber = kDefaultDifficultyNumber;
  }
  // Example: "#DIFFICULTY 5" stores 4; 0 or 9 become 2 and store 1.
  header.fields.difficulty = difficultyNumber - 1;
  return header;
}

}  // namespace fileManagement::musicalScore
