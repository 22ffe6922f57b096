/*
 * Lists the entries of one kind in a folder named by its CP932 path, taken from the shared folder
 * cache and sorted ignoring ASCII case. Entries with an empty CP932 name go, sorted by OS name, to
 * an optional separate list.
 */
#include <algorithm>

#include "platform/codepage/CodePage.h"
#include "platform/files/FolderNameCache.h"
#include "platform/files/OsFolder.h"
#include "platform/files/PathRules.h"

namespace platform {

namespace {

struct SortKey {
  std::string upper;
  std::string name;
  bool operator<(const SortKey& other) const {
    // Upper-cased names compare first and the name itself breaks ties, so "ABC" and "abc" sort
    // together, "ABC" first.
    return upper != other.upper ? upper < other.upper : name < other.name;
  }
};

std::vector<std::string> namesInOrder(std::vector<SortKey> keys) {
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (SortKey& key : keys) names.push_back(std::move(key.name));
  return names;
}

}  // namespace

std::vector<std::string> listFolder(std::string_view cp932Folder, EntryKind kind,
                                    std::vector<std::string>* withoutCp932Name) {
  const std::optional<std::string> folder = findExistingPath(cp932Folder);
  if (!folder) return {};
  const std::shared_ptr<const FolderSnapshot> listing = FolderNameCache::instance().listing(*folder);
  if (!listing) return {};
  std::vector<SortKey> keys;
  std::vector<std::string> leftOut;
  for (const FolderSnapshot::Entry& entry : listing->entries()) {
    if (entry.kind != kind) continue;
    // An empty cp932Name sends the entry to the left-out list under its OS name.
    if (entry.cp932Name.empty()) {
      leftOut.push_back(entry.osName);
    } else {
      keys.push_back({cp932AsciiUpper(entry.cp932Name), entry.cp932Name});
    }
  }
  if (withoutCp932Name) {
    std::sort(leftOut.begin(), leftOut.end());
    withoutCp932Name->insert(withoutCp932Name->end(), leftOut.begin(), leftOut.end());
  }
  return namesInOrder(std::move(keys));
}

bool isUnreadableFolder(std::string_view cp932Folder) {
  const std::optional<std::string> folder = findExistingPath(cp932Folder);
  // True only when the path exists but its listing cannot be read; a missing path gives false.
  return folder && !FolderNameCache::instance().listing(*folder);
}

}  // namespace platform
