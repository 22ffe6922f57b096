/*
 * Parses "KEY=value" lines into ProgramValues through one table. Each entry binds a key name to a
 * member pointer, a validator and a required flag. readLine looks up the key, validates the value
 * and stores it, and readValues feeds it the head of the file line by line. The full read resets
 * g_programValues, then checks required members for emptiness. The single-value read parses into a
 * local copy, keeping only lines of that key.
 */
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
  // The member pointer lets the same table drive both storing and the completeness check.
  std::string ProgramValues::*member;
  bool (*isValid)(std::string_view value);
  bool required = true;
};

// The condition also rejects blanks, control characters and every byte at or above 0x7F, since
// those compare below ' ' as signed char or fail < 0x7F.
bool isPrintableAscii(std::string_view value) {
  return !value.empty() && value.size() <= kMaxValueLength &&
         std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// SOUND_DEVICE is the only entry with required set to false.
const std::array<ProgramKey, 7> kKeys{{
    {"ARCHIVE_KEY", &ProgramValues::archiveKey, isPrintableAscii},
    {"PLAY_DATA_KEY", &ProgramValues::playDataKey, isPlayDataKey},
    {"VERSION_SERVER", &ProgramValues::versionServerHost, isPrintableAscii},
    {"MATCHING_SERVER", &ProgramValues::matchingServerHost, isPrintableAscii},
    {"MATCHING_USER", &ProgramValues::matchingUser, isPrintableAscii},
    {"MATCHING_PASSWORD", &ProgramValues::matchingPassword, isPrintableAscii},
    // Any ALSA device name: a card ("hw:1,0") for exclusive low-latency output, or a plug-in device.
    {"SOUND_DEVICE", &ProgramValues::soundDevice, isPrintableAscii, false},
}};

const ProgramKey* keyNamed(std::string_view name) {
  const auto key = std::find_if(kKeys.begin(), kKeys.end(), [&](const ProgramKey& k) { return name == k.name; });
  return key == kKeys.end() ? nullptr : &*key;
}

// A line of `only` (any key when null) goes into `values`.
void readLine(std::string_view line, ProgramValues& values, const ProgramKey* only) {
  // Accepts files saved with CRLF line ends.
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  const std::size_t equals = line.find('=');
  if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
    return;
  }
  // The key is everything before the first '=' with no trimming, so "ARCHIVE_KEY =x" matches no
  // key, and a value may itself contain '='.
  const ProgramKey* key = keyNamed(line.substr(0, equals));
  if (key == nullptr || (only != nullptr && key != only)) {
    return;
  }
  const std::string_view value = line.substr(equals + 1);
  // A rejected value keeps whatever an earlier line stored; for a repeated key, the last valid
  // line wins.
  if (!key->isValid(value)) {
    LOG_WRN("program.ini: the value of %s is malformed", key->name);
    return;
  }
  values.*(key->member) = std::string(value);
}

void readLines(std::string_view text, ProgramValues& values, const ProgramKey* only) {
  forEachLine(text, [&](std::string_view line) { readLine(line, values, only); });
}

bool readValues(ProgramValues& values, const ProgramKey* only = nullptr) {
  // Relative name, so it resolves against the current working folder.
  const std::optional<std::string> text = readFileHead(kProgramSettingFileName, kMaxProgramSettingFileBytes);
  if (!text) {
    return false;
  }
  readLines(*text, values, only);
  return true;
}

}  // namespace

bool isPlayDataKey(std::string_view value) {
  return value.size() == kPlayDataKeyLength &&
         std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void readProgramSettingLines(std::string_view text, ProgramValues& values) { readLines(text, values, nullptr); }

bool readProgramSettingFile() {
  // Reset first, so values from an earlier call never survive a failed or partial read.
  g_programValues = ProgramValues{};
  if (!readValues(g_programValues)) {
    LOG_WRN("Failed to open program.ini");
    return false;
  }
  bool complete = true;
  for (const ProgramKey& key : kKeys) {
    if (key.required && (g_programValues.*(key.member)).empty()) {
      LOG_WRN("program.ini: %s is missing", key.name);
      complete = false;
    }
  }
  return complete;
}

std::string readProgramSettingValue(const char* name) {
  ProgramValues values;
  const ProgramKey* key = keyNamed(name);
  // A missing file or unknown key gives an empty text, the same result as a missing value.
  return key != nullptr && readValues(values, key) ? values.*(key->member) : std::string();
}
