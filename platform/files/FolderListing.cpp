#include <sys/stat.h>

#include <algorithm>

#include "platform/codepage/CodePage.h"
#include "platform/files/OsFolder.h"
#include "platform/files/PathRules.h"

namespace platform {

namespace {

// What an entry counts as: a link to a file is a file, a link to a folder is neither.
std::optional<EntryKind> entryKind(const std::string& osPath) {
  struct stat info;
  if (lstat(osPath.c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
  if (S_ISLNK(info.st_mode) && stat(osPath.c_str(), &info) != 0) return std::nullopt;
  if (S_ISREG(info.st_mode)) return EntryKind::File;
  return std::nullopt;
}

std::string cp932Name(const std::string& osName) { return isValidUtf8(osName) ? utf8ToCp932(osName) : osName; }

struct SortKey {
  std::string upper;
  std::string name;
  bool operator<(const SortKey& other) const {
    return upper != other.upper ? upper < other.upper : name < other.name;
  }
};

}  // namespace

std::vector<std::string> listFolder(std::string_view cp932Folder, EntryKind kind) {
  std::vector<std::string> names;
  const std::optional<std::string> folder = findExistingPath(cp932Folder);
  if (!folder) return names;
  std::vector<SortKey> keys;
  for (const std::string& osName : readOsFolderNames(*folder)) {
    if (entryKind(joinOsPath(*folder, osName)) != kind) continue;
    std::string name = cp932Name(osName);
    keys.push_back({cp932AsciiUpper(name), std::move(name)});
  }
  std::sort(keys.begin(), keys.end());
  names.reserve(keys.size());
  for (SortKey& key : keys) names.push_back(std::move(key.name));
  return names;
}

}  // namespace platform
