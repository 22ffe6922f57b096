#include "utility/SettingFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/files/RegularFileStream.h"
#include "utility/DebugLog.h"
#include "utility/FileUtility.h"
#include "utility/LogLineBudget.h"
#include "utility/TextLineSplitter.h"

SettingValues g_storedSettings;
SettingValues g_runtimeSettings;

namespace {

constexpr const char* kSettingFileName = "set.ini";
constexpr std::int32_t kMaxDisplaySide = 8192;
// A settings line is a key, a blank and a number; a line longer than this is no setting and is skipped whole.
constexpr std::size_t kMaxSettingLineBytes = 256;
// The file is read in blocks of this size, never whole.
constexpr std::size_t kReadBlockBytes = 64 * 1024;
// Lines not taken that are logged one by one; the rest are counted.
constexpr int kMaxLoggedLines = 100;

struct SettingKey {
  const char* name;
  std::variant<bool SettingValues::*, std::int32_t SettingValues::*> member;
  // The numbers a 32-bit key takes; an on/off key takes 0 and 1.
  std::int32_t lowest = INT32_MIN;
  std::int32_t highest = INT32_MAX;
};

// File order; a line takes the first of these that occurs anywhere in it, each followed by a blank.
const std::array<SettingKey, 10> kKeys{{
    {"AUTO", &SettingValues::AUTO},
    {"OUTPUT_PLAY", &SettingValues::OUTPUT_PLAY},
    {"FULLSCREEN", &SettingValues::FULLSCREEN},
    {"SOUND_OFFSET", &SettingValues::SOUND_OFFSET, -kMaxSoundOffsetMilliseconds, kMaxSoundOffsetMilliseconds},
    {"AUTO1PLV", &SettingValues::AUTO1PLV},
    {"AUTO2PLV", &SettingValues::AUTO2PLV},
    {"ALLOWEDTIME_JUSTSOUND", &SettingValues::ALLOWEDTIME_JUSTSOUND},
    {"ALLOWEDTIME_GRGDSOUND", &SettingValues::ALLOWEDTIME_GRGDSOUND},
    {"DISPLAY_WIDTH", &SettingValues::DISPLAY_WIDTH},
    {"DISPLAY_HEIGHT", &SettingValues::DISPLAY_HEIGHT},
}};

bool isStreamSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The number after a line's first word, read as a stream extraction reads a decimal integer: blanks skipped, an
// optional sign, digits up to the first other character.
struct LineNumber {
  bool found = false;    // digits were there
  bool inRange = false;  // and their value fits 32 bits
  std::int32_t value = 0;
};

LineNumber numberAfterFirstWord(std::string_view line) {
  constexpr std::int64_t kBeyond32Bits = std::int64_t{1} << 32;
  std::size_t at = 0;
  while (at < line.size() && isStreamSpace(line[at])) {
    ++at;
  }
  while (at < line.size() && !isStreamSpace(line[at])) {
    ++at;
  }
  while (at < line.size() && isStreamSpace(line[at])) {
    ++at;
  }
  const bool negative = at < line.size() && line[at] == '-';
  if (at < line.size() && (line[at] == '-' || line[at] == '+')) {
    ++at;
  }
  LineNumber number;
  std::int64_t magnitude = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
    number.found = true;
    magnitude = std::min(magnitude * 10 + (line[at] - '0'), kBeyond32Bits);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  number.inRange = value >= INT32_MIN && value <= INT32_MAX;
  number.value = number.inRange ? static_cast<std::int32_t>(value) : 0;
  return number;
}

const SettingKey* firstKeyInLine(std::string_view line) {
  for (const SettingKey& key : kKeys) {
    if (line.find(std::string(key.name) + " ") != std::string_view::npos) {
      return &key;
    }
  }
  return nullptr;
}

// The value a key holds now, as the file writes it.
std::int32_t valueOf(const SettingKey& key, const SettingValues& values) {
  return std::visit([&](auto member) { return static_cast<std::int32_t>(values.*member); }, key.member);
}

// One reading of a settings text: the values it fills, the number of the current line and the log lines it may
// still write for lines not taken. Past kMaxLoggedLines they are only counted, so that a file of garbage cannot flood
// the log.
struct SettingRead {
  SettingValues& values;
  int lineNumber = 0;
  LogLineBudget logBudget{kMaxLoggedLines};
};

bool mayLog(SettingRead& read) { return read.logBudget.mayLog(); }

// Takes a key's number: an on/off key is on exactly for 1 (another number is out of its range: logged, off used); a
// number beyond 32 bits or the key's range is logged and the key keeps its value.
void takeValue(const SettingKey& key, const LineNumber& number, SettingRead& read) {
  if (!number.inRange || number.value < key.lowest || number.value > key.highest) {
    if (mayLog(read)) {
      LOG_WRN("set.ini line %d: the %s value is out of range; %d is used", read.lineNumber, key.name,
              valueOf(key, read.values));
    }
    return;
  }
  std::visit(
      [&](auto member) {
        using Field = std::remove_reference_t<decltype(read.values.*member)>;
        if constexpr (std::is_same_v<Field, bool>) {
          read.values.*member = number.value == 1;
          if (number.value != 0 && number.value != 1 && mayLog(read)) {
            LOG_WRN("set.ini line %d: %s %d is neither 0 nor 1; 0 is used", read.lineNumber, key.name, number.value);
          }
        } else {
          read.values.*member = number.value;
        }
      },
      key.member);
}

bool isBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return isStreamSpace(c); });
}

// One line of the file; every line that holds something but gives no value is logged with its number.
void applyLine(std::string_view line, bool tooLong, SettingRead& read) {
  ++read.lineNumber;
  if (tooLong) {
    if (mayLog(read)) {
      LOG_WRN("set.ini line %d is longer than %zu bytes and is not read", read.lineNumber, kMaxSettingLineBytes);
    }
    return;
  }
  if (line.find('\0') != std::string_view::npos) {
    if (mayLog(read)) {
      LOG_WRN("set.ini line %d holds a NUL byte and is not read", read.lineNumber);
    }
    return;
  }
  if (isBlank(line)) {
    return;
  }
  const SettingKey* key = firstKeyInLine(line);
  if (key == nullptr) {
    if (mayLog(read)) {
      LOG_WRN("set.ini line %d names no setting and is not read: %s", read.lineNumber,
              LogLineBudget::shown(line).c_str());
    }
    return;
  }
  const LineNumber number = numberAfterFirstWord(line);
  if (!number.found) {
    if (mayLog(read)) {
      LOG_WRN("set.ini line %d gives %s no number and is not read", read.lineNumber, key->name);
    }
    return;
  }
  takeValue(*key, number, read);
}

void logUnloggedLines(SettingRead& read) {
  LOG_UNLOGGED_OF(read.logBudget, "%d more lines of set.ini were not taken as they are; they are not logged one by one");
}

std::string settingFileText(const SettingValues& values) {
  std::string text;
  for (const SettingKey& key : kKeys) {
    text += std::string(key.name) + " " + std::to_string(valueOf(key, values)) + "\r\n";
  }
  return text;
}

// The lines of a settings text, each applied to the values as it ends.
TextLineSplitter settingLines(SettingRead& read) {
  return TextLineSplitter(kMaxSettingLineBytes,
                          [&read](std::string_view line, bool tooLong) { applyLine(line, tooLong, read); });
}

bool isDisplaySideUsable(std::int32_t side) { return side >= 1 && side <= kMaxDisplaySide; }

}  // namespace

bool readSettingFile() {
  std::error_code error;
  if (!std::filesystem::exists(kSettingFileName, error)) {
    return true;
  }
  platform::RegularFileStream file(kSettingFileName);
  SettingRead read{g_storedSettings};
  TextLineSplitter lines = settingLines(read);
  std::vector<char> block(kReadBlockBytes);
  while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0) {
    lines.add(std::string_view(block.data(), static_cast<std::size_t>(file.gcount())));
  }
  lines.finish();
  logUnloggedLines(read);
  if (!file.isOpen() || file.readFailed()) {
    LOG_WRN("set.ini cannot be read%s; it is not rewritten at start-up",
            file.failure() == platform::OpenFailure::NotRegularFile ? " (not a regular file)" : "");
    return false;
  }
  return true;
}

void readSettingLines(std::string_view text, SettingValues& values) {
  SettingRead read{values};
  TextLineSplitter lines = settingLines(read);
  lines.add(text);
  lines.finish();
  logUnloggedLines(read);
}

bool writeSettingFile() {
  if (!writeFileReplacing(kSettingFileName, settingFileText(g_storedSettings))) {
    LOG_FAILURE("Failed to write set.ini");
    return false;
  }
  return true;
}

void applyLoadedSettings() {
  g_runtimeSettings = g_storedSettings;
  if (!isDisplaySideUsable(g_runtimeSettings.DISPLAY_WIDTH) || !isDisplaySideUsable(g_runtimeSettings.DISPLAY_HEIGHT)) {
    LOG_WRN("DISPLAY_WIDTH %d x DISPLAY_HEIGHT %d cannot be used; the window is 720 x 1280",
            g_runtimeSettings.DISPLAY_WIDTH, g_runtimeSettings.DISPLAY_HEIGHT);
    g_runtimeSettings.DISPLAY_WIDTH = 720;
    g_runtimeSettings.DISPLAY_HEIGHT = 1280;
  }
}
