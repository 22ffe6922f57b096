/*
 * Text and file helpers. Numbers are parsed through a classic-locale stream. Lines and fields are
 * cut by plain searches. Folders are listed through the platform layer, with an optional list of
 * entries whose names cannot be given in CP932. Files are replaced through ReplacingFile, and text
 * is converted between UTF-8 and CP932 one character at a time.
 */
#include "utility/FileUtility.h"

#include <algorithm>
#include <cstdio>
#include <locale>
#include <sstream>

#include "platform/codepage/CodePage.h"
#include "platform/files/PathRules.h"
#include "platform/files/RegularFileStream.h"
#include "platform/filetime/FileTime.h"
#include "utility/ReplacingFile.h"

namespace {

template <typename Number>
std::optional<Number> extractNumber(std::string_view text, std::ios_base& (*base)(std::ios_base&)) {
  std::istringstream stream{std::string(text)};
  // The classic locale fixes '.' as the decimal point and forbids digit grouping, whatever the
  // user's locale.
  stream.imbue(std::locale::classic());
  Number value{};
  stream >> base >> value;
  // Failbit covers both a text with no leading number and a value out of the type's range.
  if (stream.fail()) {
    return std::nullopt;
  }
  return value;
}

// True when the path's last character is a separator; a 0x5C that is the second byte of a two-byte character is
// part of that character.
bool endsWithSeparator(std::string_view path) {
  // Walks the whole path so that the second byte of a two-byte CP932 character is never mistaken
  // for a separator; such a pair leaves last as '\0'.
  char last = '\0';
  for (std::size_t i = 0; i < path.size(); ++i) {
    // A lead byte at the very end has no second byte and counts as a character of its own.
    const bool twoBytes = platform::isCp932LeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size();
    last = twoBytes ? '\0' : path[i];
    i += twoBytes ? 1 : 0;
  }
  return last == '\\' || last == '/';
}

void appendEntries(std::string folderPath, platform::EntryKind kind, std::vector<std::string>& list,
                   bool recursive, std::vector<std::string>* withoutCp932Name = nullptr) {
  if (!endsWithSeparator(folderPath)) {
    // Entries are joined with a backslash unless the path already ends in either separator.
    folderPath += '\\';
  }
  std::vector<std::string> namesOnDisk;
  // namesOnDisk is filled only when the caller asked for the unnamable entries.
  const std::vector<std::string> names =
      platform::listFolder(folderPath, kind, withoutCp932Name ? &namesOnDisk : nullptr);
  for (const std::string& name : namesOnDisk) {
    withoutCp932Name->push_back(folderPath + platform::utf8ToCp932Escaping(name));
  }
  for (const std::string& name : names) {
    list.push_back(folderPath + name);
    if (recursive) {
      // The path is copied into the by-value parameter before the recursion appends to list, so a
      // reallocation does not affect it. Each folder is followed at once by its whole subtree, in
      // pre-order.
      appendEntries(list.back(), kind, list, recursive, withoutCp932Name);
    }
  }
}

// Length in bytes of the UTF-8 character that starts with this (valid) lead byte.
std::size_t utf8CharacterLength(unsigned char lead) {
  // Trusts the lead byte because utf8ToAnsi validates first; for example, 0xE3 gives 3 and 0xF0
  // gives 4.
  if (lead < 0x80) {
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    return 2;
  }
  return (lead & 0xF0) == 0xE0 ? 3 : 4;
}

}  // namespace

double stringToDouble(const std::string& text) { return extractNumber<double>(text, std::dec).value_or(0.0); }

std::int32_t hexStringToInt(const std::string& text) {
  return extractNumber<std::int32_t>(text, std::hex).value_or(0);
}

std::int64_t stringToInt(const std::string& text) { return tryStringToInt(text).value_or(0); }

std::optional<std::int64_t> tryStringToInt(std::string_view text) {
  return extractNumber<std::int64_t>(text, std::dec);
}

void forEachLine(std::string_view text, const std::function<void(std::string_view line)>& visit) {
  while (!text.empty()) {
    // A missing line feed (npos) is clamped to the text size, making the rest the last line.
    const std::size_t end = std::min(text.find('\n'), text.size());
    visit(text.substr(0, end));
    // Skips the line feed too; "a\n\nb" visits "a", "", "b", while a text ending in "\n" gives no
    // empty last line.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

std::vector<std::string> splitString(const std::string& text, const std::string& delimiter) {
  if (delimiter.empty()) {
    return {text};
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t found = text.find(delimiter); found != std::string::npos; found = text.find(delimiter, start)) {
    parts.push_back(text.substr(start, found - start));
    start = found + delimiter.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::optional<std::string> readFileHead(const std::string& osPath, std::size_t maxBytes,
                                        platform::OpenFailure* failure) {
  platform::RegularFileStream file(osPath);
  // The failure kind is reported before the open is checked, so it is set on success too.
  if (failure != nullptr) {
    *failure = file.failure();
  }
  if (!file.isOpen()) {
    return std::nullopt;
  }
  // The zero-filled buffer of maxBytes is trimmed to what was actually read, so a short file gives
  // a short string.
  std::string bytes(maxBytes, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (file.readFailed()) {
    return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

bool writeFileReplacing(const std::string& osPath, std::string_view bytes) {
  ReplacingFile file(osPath);
  // The short-circuit means commit runs only after every byte was written; otherwise the
  // ReplacingFile destructor removes the temporary file.
  return file.file() != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file.file()) == bytes.size() &&
         file.commit();
}

bool listSubFolders(std::string folderPath, std::vector<std::string>& list, bool recursive,
                    std::vector<std::string>* withoutCp932Name) {
  appendEntries(std::move(folderPath), platform::EntryKind::Folder, list, recursive, withoutCp932Name);
  return true;
}

bool listFiles(std::string folderPath, std::vector<std::string>& list, std::vector<std::string>* withoutCp932Name) {
  appendEntries(std::move(folderPath), platform::EntryKind::File, list, false, withoutCp932Name);
  return true;
}

void listSpecialFiles(std::string folderPath, std::vector<std::string>& list) {
  appendEntries(std::move(folderPath), platform::EntryKind::Special, list, false);
}

std::string fileTimeToString(std::uint64_t fileTime) {
  const FILETIME time = uint64ToFileTime(fileTime);
  SYSTEMTIME fields{};
  // FileTimeToSystemTime returns zero for a value it cannot express as a date.
  if (FileTimeToSystemTime(&time, &fields) == 0) {
    return "----/--/-- --:--:--";
  }
  char text[64];
  std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d", fields.wYear, fields.wMonth, fields.wDay,
                fields.wHour, fields.wMinute, fields.wSecond);
  return text;
}

std::string getLocalTimeStamp() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[64];
  // The year is shown as two digits: 2016 gives "16".
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", now.wYear - 2000, now.wMonth, now.wDay, now.wHour,
                now.wMinute);
  return text;
}

std::string ansiToUtf8(const std::string& text) { return platform::cp932ToUtf8(text); }

std::string utf8ToAnsi(const std::string& text) {
  // Validating first guarantees every lead byte is well formed, so the step lengths below stay
  // within the text.
  if (!platform::isValidUtf8(text)) {
    return {};
  }
  std::string converted;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8CharacterLength(static_cast<unsigned char>(text[at]));
    const std::string_view character = std::string_view(text).substr(at, length);
    const std::string bytes = platform::utf8ToCp932(character);
    // CP932 output of "?" for anything other than "?" marks a character CP932 lacks, and that
    // character becomes a blank.
    converted += bytes == "?" && character != "?" ? std::string(" ") : bytes;
    at += length;
  }
  return converted;
}
