#include "fileManagement/musicalScore/PlayDataFile.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include "fileManagement/musicalScore/PlayDataScratchFile.h"
#include "platform/files/PathRules.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"
#include "utility/ProgramSettingFile.h"
#include "utility/Vernum.h"

const std::string& g_playDataKey = g_programValues.playDataKey;

namespace fileManagement::musicalScore {

namespace {

// A play-data file is a few hundred bytes; anything far larger is not one and is not copied whole into memory.
constexpr std::size_t kMaxBackupSize = 1 << 20;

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

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Skips one word (the key) and reads the next; a failed read stores into the temporary only, so the field keeps
// its value. The stream is shared by every key of the line.
template <typename Number>
void readNextValue(std::istringstream& line, Number& field) {
  std::string key;
  Number value{};
  if (line >> key >> value) {
    field = value;
  }
}

void parseLine(const std::string& text, CPlayDataRecord& record) {
  std::istringstream line(text);
  line.imbue(std::locale::classic());
  for (const CountKey& count : kCountKeys) {
    if (text.find(count.key) != std::string::npos) {
      readNextValue(line, record.*count.field);
    }
  }
  for (const DateKey& date : kDateKeys) {
    if (text.find(date.key) != std::string::npos) {
      readNextValue(line, record.*date.field);
    }
  }
}

int runCipher(const char* direction, const std::string& input, const std::string& output) {
  return vernumMain({"Vernum", "-K" + g_playDataKey, direction, input, output});
}

std::optional<std::string> readSmallFile(const std::string& cp932Path) {
  const std::optional<std::string> osPath = platform::findExistingPath(cp932Path);
  FilePtr file(osPath ? std::fopen(osPath->c_str(), "rb") : nullptr);
  if (!file) {
    writeDebugLog("file open error:%s\n", cp932Path.c_str());
    return std::nullopt;
  }
  std::string bytes(kMaxBackupSize, '\0');
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  if (std::ferror(file.get())) {
    writeDebugLog("I/O error: %s\n", cp932Path.c_str());
    return std::nullopt;
  }
  return bytes;
}

// Keeps a copy of a play-data file that could not be deciphered, beside it, named after the local time.
void backUpPlayDataFile(const std::string& playDataPath) {
  const std::optional<std::string> bytes = readSmallFile(playDataPath);
  if (!bytes) {
    return;
  }
  const std::string backupPath = playDataPath + "." + getLocalTimeStamp() + ".bak";
  if (!writeFileReplacing(platform::osPathForWriting(backupPath), *bytes)) {
    writeDebugLog("I/O error: %s", backupPath.c_str());
  }
}

bool writePlainText(const std::string& path, const std::string& text) {
  FilePtr file(std::fopen(path.c_str(), "wbx"));
  if (!file) {
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

std::string formatPlayDataText(const CPlayDataRecord& record, const std::string& title) {
  std::string text = "#music " + title + "\r\n";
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

void parsePlayDataText(std::istream& text, CPlayDataRecord& record) {
  std::string line;
  while (std::getline(text, line)) {
    parseLine(line, record);
  }
}

void readPlayData(CPlayDataRecord& record, const std::string& playDataPath, const std::string& /*title*/) {
  const PlayDataScratchFile plain;
  if (runCipher("-D", playDataPath, plain.name()) != kVernumDone) {
    backUpPlayDataFile(playDataPath);
    return;
  }
  std::ifstream text(plain.name(), std::ios::binary);
  parsePlayDataText(text, record);
}

bool writePlayData(const CPlayDataRecord& record, const std::string& playDataPath, const std::string& title) {
  const PlayDataScratchFile plain;
  return writePlainText(plain.name(), formatPlayDataText(record, title)) &&
         runCipher("-E", plain.name(), playDataPath) == kVernumDone;
}

}  // namespace fileManagement::musicalScore
