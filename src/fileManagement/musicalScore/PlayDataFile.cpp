#include "fileManagement/musicalScore/PlayDataFile.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "fileManagement/musicalScore/ChartFileName.h"
#include "fileManagement/musicalScore/ChartHeaderFields.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/PathRules.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"
#include "utility/ProgramSettingFile.h"
#include "utility/Vernum.h"

const std::string& g_playDataKey = g_programValues.playDataKey;

namespace fileManagement::musicalScore {

namespace {

// The cipher's block length: a whole file is a whole number of blocks.
constexpr std::size_t kCipherBlock = 8;
// Dated copies of one file made within the same minute get a number after the date.
constexpr int kMaxCopiesPerMinute = 100;

struct CountKey {
  std::string_view key;
  std::int32_t CPlayDataRecord::*field;
};
struct DateKey {
  std::string_view key;
  std::uint64_t CPlayDataRecord::*field;
};

// In the order of the file; the counts come before the dates.
constexpr std::string_view kMusicKey = "#music";
constexpr std::array<CountKey, 5> kCountKeys{{
    {"#maxScore", &CPlayDataRecord::maxScore},
    {"#minMissCount", &CPlayDataRecord::minMissCount},
    {"#maxJRCount", &CPlayDataRecord::maxJRCount},
    {"#achiRate", &CPlayDataRecord::achiRate},
    {"#playCount", &CPlayDataRecord::playCount},
}};
constexpr std::array<DateKey, 5> kDateKeys{{
    {"#lastScoreDate", &CPlayDataRecord::lastScoreDate},
    {"#lastMissDate", &CPlayDataRecord::lastMissDate},
    {"#lastJRDate", &CPlayDataRecord::lastJRDate},
    {"#lastARDate", &CPlayDataRecord::lastARDate},
    {"#lastPlayDate", &CPlayDataRecord::lastPlayDate},
}};
constexpr std::size_t kValueKeys = kCountKeys.size() + kDateKeys.size();

// Which of the ten value keys the text gave, and whether every value of theirs could be read.
struct KeysFound {
  std::array<bool, kValueKeys> found{};
  bool music = false;
  bool malformed = false;

  bool complete() const {
    return music && !malformed && std::all_of(found.begin(), found.end(), [](bool f) { return f; });
  }
};

// Skips one word (the key) and reads the next; a failed read stores into the temporary only. The stream is shared
// by every key of the line. False when no value could be read.
template <typename Number>
bool readNextValue(std::istringstream& line, Number& field) {
  std::string key;
  Number value{};
  if (line >> key >> value) {
    field = value;
    return true;
  }
  return false;
}

template <typename Key>
void readKeysOfLine(std::string_view text, std::istringstream& line, const Key& key, std::size_t index,
                    CPlayDataRecord& record, KeysFound& keys) {
  if (text.find(key.key) == std::string_view::npos) return;
  keys.found[index] = true;
  keys.malformed |= !readNextValue(line, record.*key.field);
}

void parseLine(std::string_view text, CPlayDataRecord& record, KeysFound& keys) {
  if (text.starts_with(kMusicKey) && (text.size() == kMusicKey.size() || text[kMusicKey.size()] == ' ')) {
    keys.music = true;  // the chart's title, which may hold any text: no value is looked for in it
    return;
  }
  std::istringstream line{std::string(text)};
  line.imbue(std::locale::classic());
  for (std::size_t i = 0; i < kCountKeys.size(); ++i) readKeysOfLine(text, line, kCountKeys[i], i, record, keys);
  for (std::size_t i = 0; i < kDateKeys.size(); ++i) {
    readKeysOfLine(text, line, kDateKeys[i], kCountKeys.size() + i, record, keys);
  }
}

// At most one byte more than a play-data file may hold, so that a larger file shows as such.
std::optional<std::string> readSmallFile(const std::string& osPath, const std::string& cp932Path) {
  platform::OpenFailure failure = platform::OpenFailure::None;
  std::optional<std::string> bytes = readFileHead(osPath, kMaxPlayDataFileBytes + 1, &failure);
  if (bytes) {
    return bytes;
  }
  switch (failure) {
    case platform::OpenFailure::None:
      writeDebugLog("I/O error: %s\n", cp932Path.c_str());
      break;
    case platform::OpenFailure::CannotOpen:
      writeDebugLog("file open error:%s\n", cp932Path.c_str());
      break;
    case platform::OpenFailure::NotRegularFile:
      LOG_WRN("not a regular file, not read: %s", cp932Path.c_str());
      break;
  }
  return std::nullopt;
}

// "<path>.<yyMMddhhmm>.bak", or with a number after the date when that name is taken.
std::string datedCopyPath(const std::string& osPath) {
  const std::string dated = osPath + "." + getLocalTimeStamp();
  std::error_code error;
  for (int n = 0; n < kMaxCopiesPerMinute; ++n) {
    const std::string candidate = dated + (n == 0 ? "" : "-" + std::to_string(n)) + ".bak";
    if (!std::filesystem::exists(candidate, error)) return candidate;
  }
  return {};
}

// True when a chart of the play-data file's folder has a name that differs from the file's, less ".dat", in letter
// case alone: its play data would have that name, so that a file in another letter case may be that chart's.
bool anotherChartSpellsItOtherwise(const std::string& playDataPath) {
  const std::vector<std::string> names = platform::splitCp932Path(playDataPath);
  if (names.empty() || !playDataPath.ends_with(names.back())) return false;
  const std::string& name = names.back();
  const std::string folded = platform::cp932AsciiUpper(name);
  const std::string folder = playDataPath.substr(0, playDataPath.size() - name.size());
  for (const std::string& file : platform::listFolder(folder, platform::EntryKind::File)) {
    const std::optional<std::string_view> extension = chartExtensionOf(file);
    if (!extension) continue;
    const std::string chartsName = file.substr(0, file.size() - extension->size()) + std::string(kPlayDataExtension);
    if (chartsName != name && platform::cp932AsciiUpper(chartsName) == folded) return true;
  }
  return false;
}

// The chart's play-data file: the name in its own letter case, else, as a library copied from a disk that ignores
// letter case has it, in another letter case, unless another chart of the folder is named so (two charts whose
// names differ in letter case alone keep their results apart). Empty when there is none.
std::optional<std::string> existingPlayDataFile(const std::string& playDataPath) {
  std::optional<std::string> inAnyCase = platform::findExistingPath(playDataPath);
  if (!inAnyCase) return std::nullopt;  // a chart never played: one look-up
  if (std::optional<std::string> own = platform::findExistingPath(playDataPath, platform::LastName::OwnLetterCase)) {
    return own;
  }
  if (anotherChartSpellsItOtherwise(playDataPath)) return std::nullopt;
  return inAnyCase;
}

// A file that cannot be read as play data is moved aside before a save replaces it. False when it could not be.
bool keepUnreadableFile(const std::string& osPath, const std::string& playDataPath) {
  const std::optional<std::string> bytes = readSmallFile(osPath, playDataPath);
  if (bytes && decodePlayDataFile(*bytes)) return true;
  const std::string copy = datedCopyPath(osPath);
  std::error_code error;
  if (copy.empty() || (std::filesystem::rename(osPath, copy, error), error)) {
    LOG_FAILURE("cannot move the unreadable play-data file aside, so it is not replaced: %s", playDataPath.c_str());
    return false;
  }
  platform::forgetFolderOf(copy);
  const std::string copyName = playDataPath + copy.substr(osPath.size());
  LOG_WRN("moved the unreadable play-data file aside as %s before saving", copyName.c_str());
  return true;
}

}  // namespace

std::string formatPlayDataText(const CPlayDataRecord& record, const std::string& title) {
  // The title only names the chart; cut as the header readers cut it, so that the file stays within what the
  // reader takes whatever title a record was given.
  const std::string_view keptTitle =
      std::string_view(title).substr(0, platform::cp932WholeCharacterLength(title, ChartHeaderFields::kMaxTextBytes));
  std::string text = std::string(kMusicKey) + " " + std::string(keptTitle) + "\r\n";
  char line[64];
  for (const CountKey& count : kCountKeys) {
    std::snprintf(line, sizeof line, " %" PRId32 "\r\n", record.*count.field);
    text.append(count.key).append(line);
  }
  for (const DateKey& date : kDateKeys) {
    std::snprintf(line, sizeof line, " %" PRIu64 "\r\n", record.*date.field);
    text.append(date.key).append(line);
  }
  return text;
}

std::optional<CPlayDataRecord> parsePlayDataText(std::string_view text) {
  const std::size_t lastLineEnd = text.rfind('\n');
  const std::string_view rest = lastLineEnd == std::string_view::npos ? text : text.substr(lastLineEnd + 1);
  if (rest.find_first_not_of('\0') != std::string_view::npos) return std::nullopt;
  CPlayDataRecord record;
  KeysFound keys;
  for (std::size_t start = 0; lastLineEnd != std::string_view::npos && start <= lastLineEnd;) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    parseLine(line, record, keys);
    start = end + 1;
  }
  if (!keys.complete()) return std::nullopt;
  return record;
}

std::optional<CPlayDataRecord> decodePlayDataFile(std::string_view fileBytes) {
  if (fileBytes.size() % kCipherBlock != 0 || fileBytes.size() > kMaxPlayDataFileBytes) return std::nullopt;
  return parsePlayDataText(vernumTransform(g_playDataKey, fileBytes));
}

bool hasPlayDataKey() { return isPlayDataKey(g_playDataKey); }

void readPlayData(CPlayDataRecord& record, const std::string& playDataPath, const std::string& /*title*/) {
  if (!hasPlayDataKey()) return;
  const std::optional<std::string> osPath = existingPlayDataFile(playDataPath);
  if (!osPath) {
    writeDebugLog("file open error:%s\n", playDataPath.c_str());  // a chart never played
    return;
  }
  const std::optional<std::string> bytes = readSmallFile(*osPath, playDataPath);
  if (!bytes) return;
  const std::optional<CPlayDataRecord> stored = decodePlayDataFile(*bytes);
  if (!stored) {
    LOG_WRN("play-data file cut short or damaged; the chart starts afresh, the file is kept: %s",
            playDataPath.c_str());
    return;
  }
  record = *stored;
}

bool writePlayData(const CPlayDataRecord& record, const std::string& playDataPath, const std::string& title) {
  if (!hasPlayDataKey()) {
    LOG_WRN("no play-data key: the play-data file is not written: %s", playDataPath.c_str());
    return false;
  }
  const std::optional<std::string> existing = existingPlayDataFile(playDataPath);
  if (existing && !keepUnreadableFile(*existing, playDataPath)) return false;
  // A file found in another letter case is replaced where it is: the chart keeps one play-data file.
  const std::string osPath =
      existing.value_or(platform::osPathForWriting(playDataPath, platform::LastName::OwnLetterCase));
  if (!writeFileReplacing(osPath, vernumTransform(g_playDataKey, formatPlayDataText(record, title)))) {
    LOG_FAILURE("cannot write the play-data file %s", playDataPath.c_str());
    return false;
  }
  return true;
}

}  // namespace fileManagement::musicalScore
