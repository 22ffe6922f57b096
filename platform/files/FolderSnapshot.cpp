#include "platform/files/FolderSnapshot.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/codepage/CodePage.h"
#include "platform/files/OsFolder.h"

namespace platform {

namespace {

std::string asciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool isAscii(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// How an on-disk name is looked up. UTF-8 names fold byte by byte, since no byte of a multibyte character is ASCII;
// others fold as CP932; the first byte of a folded key keeps the two kinds apart. A non-ASCII UTF-8 name is also
// looked up by its CP932 form, exactly and folded, since that form need not convert back to the same name.
struct LookupKeys {
  std::optional<std::string> cp932;  // empty when the name holds a character CP932 lacks
  std::optional<std::string> foldedUtf8;
  std::optional<std::string> foldedCp932;
  bool byCp932Form = false;
};

LookupKeys lookupKeysOf(const std::string& osName) {
  if (isAscii(osName)) return {osName, "u" + asciiUpper(osName), std::nullopt};
  if (!isValidUtf8(osName)) return {osName, std::nullopt, "c" + cp932AsciiUpper(osName)};
  std::size_t leftOut = 0;
  std::string cp932 = utf8ToCp932LeavingOut(osName, leftOut);
  if (leftOut > 0) return {std::nullopt, "u" + asciiUpper(osName), std::nullopt};
  std::string foldedCp932 = "c" + cp932AsciiUpper(cp932);
  return {std::move(cp932), "u" + asciiUpper(osName), std::move(foldedCp932), true};
}

// Under each key the entry lowest in byte order, so that the answer does not depend on the order of the folder.
void keepLowest(std::unordered_map<std::string, std::size_t>& index, std::string key, std::size_t entry,
                const std::vector<FolderSnapshot::Entry>& entries) {
  const auto [kept, added] = index.emplace(std::move(key), entry);
  if (!added && entries[entry].osName < entries[kept->second].osName) kept->second = entry;
}

bool isSpecial(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISSOCK(mode); }

// What an entry counts as: a link to a file is a file, a link to a FIFO special, a link to a folder neither.
std::optional<EntryKind> kindByStat(const std::string& osPath) {
  struct stat info;
  if (lstat(osPath.c_str(), &info) != 0) return std::nullopt;
  if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
  if (S_ISLNK(info.st_mode) && stat(osPath.c_str(), &info) != 0) return std::nullopt;
  if (S_ISREG(info.st_mode)) return EntryKind::File;
  if (isSpecial(info.st_mode)) return EntryKind::Special;
  return std::nullopt;
}

std::optional<EntryKind> kindOf(const std::string& osFolder, const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR:
      return EntryKind::Folder;
    case DT_REG:
      return EntryKind::File;
    case DT_FIFO:
    case DT_CHR:
    case DT_BLK:
    case DT_SOCK:
      return EntryKind::Special;
    case DT_LNK:
    case DT_UNKNOWN:
      return kindByStat(joinOsPath(osFolder, entry.d_name));
    default:
      return std::nullopt;
  }
}

}  // namespace

bool FolderSnapshot::Stamp::operator==(const Stamp& other) const {
  return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
         modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FolderSnapshot::Stamp> FolderSnapshot::stampOf(const std::string& osFolder) {
  struct stat info;
  if (stat(osFolder.empty() ? "." : osFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return Stamp{info.st_dev, info.st_ino, info.st_mtim};
}

std::optional<FolderSnapshot> FolderSnapshot::read(const std::string& osFolder, const Stamp& stamp) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(osFolder.empty() ? "." : osFolder.c_str()), closedir);
  if (!dir) return std::nullopt;
  std::vector<Entry> entries;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.push_back({std::string(name), kindOf(osFolder, *entry), {}});
  }
  return FolderSnapshot(stamp, std::move(entries));
}

FolderSnapshot::FolderSnapshot(Stamp stamp, std::vector<Entry> entries)
    : fStamp(stamp), fEntries(std::move(entries)) {
  fByName.reserve(fEntries.size());
  fByFoldedName.reserve(fEntries.size());
  for (std::size_t i = 0; i < fEntries.size(); ++i) {
    Entry& entry = fEntries[i];
    fByName.emplace(entry.osName, i);
    LookupKeys keys = lookupKeysOf(entry.osName);
    if (keys.foldedUtf8) keepLowest(fByFoldedName, std::move(*keys.foldedUtf8), i, fEntries);
    if (keys.foldedCp932) keepLowest(fByFoldedName, std::move(*keys.foldedCp932), i, fEntries);
    if (keys.byCp932Form) keepLowest(fByCp932Name, *keys.cp932, i, fEntries);
    entry.cp932Name = std::move(keys.cp932).value_or("");
  }
  // A name is the program's only where it leads back to its own entry.
  for (Entry& entry : fEntries) {
    if (!entry.cp932Name.empty() && find(entry.cp932Name) != entry.osName) entry.cp932Name.clear();
  }
}

std::optional<std::string> FolderSnapshot::findByConvertedName(const std::string& cp932Name,
                                                               const std::string& utf8Name) const {
  if (fByName.contains(utf8Name)) return utf8Name;
  if (const auto found = fByCp932Name.find(cp932Name); found != fByCp932Name.end()) {
    return fEntries[found->second].osName;
  }
  return std::nullopt;
}

std::optional<std::string> FolderSnapshot::findInLetterCase(const std::string& cp932Name) const {
  if (fByName.contains(cp932Name)) return cp932Name;
  return findByConvertedName(cp932Name, cp932ToUtf8(cp932Name));
}

std::optional<std::string> FolderSnapshot::find(const std::string& cp932Name) const {
  if (fByName.contains(cp932Name)) return cp932Name;
  const std::string utf8Name = cp932ToUtf8(cp932Name);
  if (std::optional<std::string> found = findByConvertedName(cp932Name, utf8Name)) return found;
  std::optional<std::string> lowest;
  for (const std::string& folded : {"u" + asciiUpper(utf8Name), "c" + cp932AsciiUpper(cp932Name)}) {
    const auto found = fByFoldedName.find(folded);
    if (found == fByFoldedName.end()) continue;
    const std::string& name = fEntries[found->second].osName;
    if (!lowest || name < *lowest) lowest = name;
  }
  return lowest;
}

}  // namespace platform
