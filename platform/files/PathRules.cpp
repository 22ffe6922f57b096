#include "platform/files/PathRules.h"

#include <algorithm>

#include "platform/codepage/CodePage.h"
#include "platform/files/OsFolder.h"

namespace platform {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool startsAtRoot(std::string_view cp932Path) { return !cp932Path.empty() && isSeparator(cp932Path.front()); }

std::string rootFolder(std::string_view cp932Path) { return startsAtRoot(cp932Path) ? "/" : ""; }

// Windows ignores blanks and dots at the end of a name; "." and ".." keep their meaning.
std::string trimmedName(const std::string& name) {
  if (name == "." || name == "..") return name;
  const std::size_t end = name.find_last_not_of(" .");
  return end == std::string::npos ? name : name.substr(0, end + 1);
}

std::string asciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The entry of `folder` that equals the name but for ASCII letter case; the lowest in byte order when several do.
std::optional<std::string> findIgnoringCase(const std::string& folder, const std::string& cp932Name) {
  const std::string wantedUtf8 = asciiUpper(cp932ToUtf8(cp932Name));
  const std::string wantedBytes = cp932AsciiUpper(cp932Name);
  std::optional<std::string> found;
  for (const std::string& entry : readOsFolderNames(folder)) {
    // UTF-8 names fold byte by byte, since no byte of a multibyte character is ASCII; others fold as CP932.
    const bool matches = isValidUtf8(entry) ? asciiUpper(entry) == wantedUtf8 : cp932AsciiUpper(entry) == wantedBytes;
    if (matches && (!found || entry < *found)) found = entry;
  }
  return found;
}

std::optional<std::string> findName(const std::string& folder, const std::string& cp932Name) {
  if (osPathExists(joinOsPath(folder, cp932Name))) return cp932Name;
  const std::string utf8Name = cp932ToUtf8(cp932Name);
  if (osPathExists(joinOsPath(folder, utf8Name))) return utf8Name;
  return findIgnoringCase(folder, cp932Name);
}

std::optional<std::string> findNameOrTrimmed(const std::string& folder, const std::string& cp932Name) {
  if (std::optional<std::string> found = findName(folder, cp932Name)) return found;
  const std::string trimmed = trimmedName(cp932Name);
  if (trimmed == cp932Name) return std::nullopt;
  return findName(folder, trimmed);
}

// The names resolved one after another from `folder`; stops at the first that cannot be found.
struct Walk {
  std::string osPath;
  std::size_t resolvedCount = 0;
};

Walk walkNames(std::string folder, const std::vector<std::string>& names) {
  Walk walk{std::move(folder)};
  for (const std::string& name : names) {
    const std::optional<std::string> found = findNameOrTrimmed(walk.osPath, name);
    if (!found) break;
    walk.osPath = joinOsPath(walk.osPath, *found);
    ++walk.resolvedCount;
  }
  return walk;
}

std::string joinNames(std::string folder, const std::vector<std::string>& names, std::string (*convert)(std::string_view)) {
  for (const std::string& name : names) folder = joinOsPath(folder, convert(name));
  return folder;
}

std::string unchanged(std::string_view name) { return std::string(name); }

}  // namespace

std::vector<std::string> splitCp932Path(std::string_view cp932Path) {
  std::vector<std::string> names;
  std::string name;
  for (std::size_t i = 0; i < cp932Path.size(); ++i) {
    const char c = cp932Path[i];
    if (isCp932LeadByte(static_cast<unsigned char>(c)) && i + 1 < cp932Path.size()) {
      name.push_back(c);
      name.push_back(cp932Path[++i]);
    } else if (isSeparator(c)) {
      if (!name.empty()) names.push_back(std::move(name));
      name.clear();
    } else {
      name.push_back(c);
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

std::optional<std::string> findExistingPath(std::string_view cp932Path) {
  if (cp932Path.find('\0') != std::string_view::npos) return std::nullopt;
  const std::vector<std::string> names = splitCp932Path(cp932Path);
  const std::string root = rootFolder(cp932Path);
  if (names.empty()) return root.empty() ? std::string(".") : root;
  for (std::string (*convert)(std::string_view) : {unchanged, cp932ToUtf8}) {
    std::string whole = joinNames(root, names, convert);
    if (osPathExists(whole)) return whole;
  }
  Walk walk = walkNames(root, names);
  if (walk.resolvedCount < names.size()) return std::nullopt;
  return std::move(walk.osPath);
}

std::string osPathForWriting(std::string_view cp932Path) {
  const std::vector<std::string> names = splitCp932Path(cp932Path.substr(0, cp932Path.find('\0')));
  const Walk walk = walkNames(rootFolder(cp932Path), names);
  const std::vector<std::string> missing(names.begin() + static_cast<std::ptrdiff_t>(walk.resolvedCount), names.end());
  return joinNames(walk.osPath, missing, cp932ToUtf8);
}

}  // namespace platform
