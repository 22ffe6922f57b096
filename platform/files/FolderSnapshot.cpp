#include "platform/files/FolderSnapshot.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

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

// UTF-8 names fold byte by byte, since no byte of a multibyte character is ASCII; others fold as CP932. The first
// byte keeps the two kinds apart.
std::string foldedOsName(const std::string& osName) {
  return isValidUtf8(osName) ? "u" + asciiUpper(osName) : "c" + cp932AsciiUpper(osName);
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
    if (name != "." && name != "..") entries.push_back({std::string(name), kindOf(osFolder, *entry)});
  }
  return FolderSnapshot(stamp, std::move(entries));
}

FolderSnapshot::FolderSnapshot(Stamp stamp, std::vector<Entry> entries)
    : fStamp(stamp), fEntries(std::move(entries)) {
  fByName.reserve(fEntries.size());
  fByFoldedName.reserve(fEntries.size());
  for (std::size_t i = 0; i < fEntries.size(); ++i) {
    const std::string& name = fEntries[i].osName;
    fByName.emplace(name, i);
    const auto [folded, added] = fByFoldedName.emplace(foldedOsName(name), i);
    if (!added && name < fEntries[folded->second].osName) folded->second = i;
  }
}

std::optional<std::string> FolderSnapshot::find(const std::string& cp932Name) const {
  if (fByName.contains(cp932Name)) return cp932Name;
  const std::string utf8Name = cp932ToUtf8(cp932Name);
  if (fByName.contains(utf8Name)) return utf8Name;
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
