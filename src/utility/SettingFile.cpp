#include "utility/SettingFile.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "utility/DebugLog.h"
#include "utility/FileUtility.h"

SettingValues g_storedSettings;
SettingValues g_runtimeSettings;

namespace {

constexpr const char* kSettingFileName = "set.ini";
constexpr std::int32_t kMaxDisplaySide = 8192;
// The file is ten short lines; whatever follows this much is not read.
constexpr std::size_t kMaxSettingFileBytes = 64 * 1024;

struct SettingKey {
  const char* name;
  std::variant<bool SettingValues::*, std::int32_t SettingValues::*> member;
};

// File order; a line takes the first of these that occurs anywhere in it, each followed by a blank.
const std::array<SettingKey, 10> kKeys{{
    {"AUTO", &SettingValues::AUTO},
    {"OUTPUT_PLAY", &SettingValues::OUTPUT_PLAY},
    {"FULLSCREEN", &SettingValues::FULLSCREEN},
    {"SOUND_OFFSET", &SettingValues::SOUND_OFFSET},
    {"AUTO1PLV", &SettingValues::AUTO1PLV},
    {"AUTO2PLV", &SettingValues::AUTO2PLV},
    {"ALLOWEDTIME_JUSTSOUND", &SettingValues::ALLOWEDTIME_JUSTSOUND},
    {"ALLOWEDTIME_GRGDSOUND", &SettingValues::ALLOWEDTIME_GRGDSOUND},
    {"DISPLAY_WIDTH", &SettingValues::DISPLAY_WIDTH},
    {"DISPLAY_HEIGHT", &SettingValues::DISPLAY_HEIGHT},
}};

bool isStreamSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The line read as a first word followed by a decimal integer; empty when no integer follows the word.
std::optional<std::int32_t> valueAfterFirstWord(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && isStreamSpace(line[at])) {
    ++at;
  }
  while (at < line.size() && !isStreamSpace(line[at])) {
    ++at;
  }
  if (at == line.size()) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> value = tryStringToInt(line.substr(at));
  if (!value || *value < INT32_MIN || *value > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

const SettingKey* firstKeyInLine(std::string_view line) {
  for (const SettingKey& key : kKeys) {
    if (line.find(std::string(key.name) + " ") != std::string_view::npos) {
      return &key;
    }
  }
  return nullptr;
}

void applyLine(std::string_view line, SettingValues& values) {
  const SettingKey* key = firstKeyInLine(line);
  if (key == nullptr) {
    return;
  }
  const std::optional<std::int32_t> value = valueAfterFirstWord(line);
  if (!value) {
    return;
  }
  std::visit(
      [&](auto member) {
        using Field = std::remove_reference_t<decltype(values.*member)>;
        if constexpr (std::is_same_v<Field, bool>) {
          values.*member = *value == 1;
        } else {
          values.*member = *value;
        }
      },
      key->member);
}

std::string settingFileText(const SettingValues& values) {
  std::string text;
  for (const SettingKey& key : kKeys) {
    const std::int32_t value = std::visit([&](auto member) { return static_cast<std::int32_t>(values.*member); },
                                          key.member);
    text += std::string(key.name) + " " + std::to_string(value) + "\r\n";
  }
  return text;
}

bool isDisplaySideUsable(std::int32_t side) { return side >= 1 && side <= kMaxDisplaySide; }

}  // namespace

bool readSettingFile() {
  if (const std::optional<std::string> text = readFileHead(kSettingFileName, kMaxSettingFileBytes)) {
    readSettingLines(*text, g_storedSettings);
  }
  return true;
}

void readSettingLines(std::string_view text, SettingValues& values) {
  forEachLine(text, [&](std::string_view line) { applyLine(line, values); });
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
