#include "utility/ProgramSettingFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "utility/DebugLog.h"
#include "utility/FileUtility.h"

ProgramValues g_programValues;

namespace {

constexpr const char* kProgramSettingFileName = "program.ini";
constexpr std::size_t kMaxValueLength = 255;
constexpr std::size_t kPlayDataKeyLength = 16;
// The file is a few short lines; whatever follows this much is not read.
constexpr std::size_t kMaxProgramSettingFileBytes = 64 * 1024;

struct ProgramKey {
  const char* name;
  std::string ProgramValues::*member;
  bool (*isValid)(std::string_view value);
};

bool isPrintableAscii(std::string_view value) {
  return !value.empty() && value.size() <= kMaxValueLength &&
         std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

bool isPlayDataKey(std::string_view value) {
  return value.size() == kPlayDataKeyLength &&
         std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const std::array<ProgramKey, 6> kKeys{{
    {"ARCHIVE_KEY", &ProgramValues::archiveKey, isPrintableAscii},
    {"PLAY_DATA_KEY", &ProgramValues::playDataKey, isPlayDataKey},
    {"VERSION_SERVER", &ProgramValues::versionServerHost, isPrintableAscii},
    {"MATCHING_SERVER", &ProgramValues::matchingServerHost, isPrintableAscii},
    {"MATCHING_USER", &ProgramValues::matchingUser, isPrintableAscii},
    {"MATCHING_PASSWORD", &ProgramValues::matchingPassword, isPrintableAscii},
}};

const ProgramKey* keyNamed(std::string_view name) {
  const auto key = std::find_if(kKeys.begin(), kKeys.end(), [&](const ProgramKey& k) { return name == k.name; });
  return key == kKeys.end() ? nullptr : &*key;
}

void readLine(std::string_view line, ProgramValues& values) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  const std::size_t equals = line.find('=');
  if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
    return;
  }
  const ProgramKey* key = keyNamed(line.substr(0, equals));
  if (key == nullptr) {
    return;
  }
  const std::string_view value = line.substr(equals + 1);
  if (!key->isValid(value)) {
    LOG_WRN("program.ini: the value of %s is malformed", key->name);
    return;
  }
  values.*(key->member) = std::string(value);
}

}  // namespace

void readProgramSettingLines(std::string_view text, ProgramValues& values) {
  forEachLine(text, [&](std::string_view line) { readLine(line, values); });
}

bool readProgramSettingFile() {
  g_programValues = ProgramValues{};
  const std::optional<std::string> text = readFileHead(kProgramSettingFileName, kMaxProgramSettingFileBytes);
  if (!text) {
    LOG_WRN("Failed to open program.ini");
    return false;
  }
  readProgramSettingLines(*text, g_programValues);
  bool complete = true;
  for (const ProgramKey& key : kKeys) {
    if ((g_programValues.*(key.member)).empty()) {
      LOG_WRN("program.ini: %s is missing", key.name);
      complete = false;
    }
  }
  return complete;
}
