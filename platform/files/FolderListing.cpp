#include <algorithm>

#include "platform/codepage/CodePage.h"
#include "platform/files/FolderNameCache.h"
#include "platform/files/PathRules.h"

namespace platform {

namespace {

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
  const std::shared_ptr<const FolderSnapshot> listing = FolderNameCache::instance().listing(*folder);
  if (!listing) return names;
  std::vector<SortKey> keys;
  for (const FolderSnapshot::Entry& entry : listing->entries()) {
    if (entry.kind != kind) continue;
    std::string name = cp932Name(entry.osName);
    keys.push_back({cp932AsciiUpper(name), std::move(name)});
  }
  std::sort(keys.begin(), keys.end());
  names.reserve(keys.size());
  for (SortKey& key : keys) names.push_back(std::move(key.name));
  return names;
}

bool isUnreadableFolder(std::string_view cp932Folder) {
  const std::optional<std::string> folder = findExistingPath(cp932Folder);
  return folder && !FolderNameCache::instance().listing(*folder);
}

}  // namespace platform
