#include "platform/files/PathRules.h"

#include <algorithm>
#include <climits>

#include "platform/codepage/CodePage.h"
#include "platform/files/FolderNameCache.h"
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

// The entry of the folder standing for the name, from the folder's kept listing; "." and ".." stand for themselves.
struct Lookup {
  std::optional<std::string> name;
  bool folderUnreadable = false;
};

Lookup findName(const std::string& osFolder, const std::string& cp932Name, LastName letterCase) {
  if (cp932Name == "." || cp932Name == "..") return {cp932Name};
  const std::shared_ptr<const FolderSnapshot> listing = FolderNameCache::instance().listing(osFolder);
  if (!listing) return {std::nullopt, true};
  const auto find = [&](const std::string& name) {
    return letterCase == LastName::OwnLetterCase ? listing->findInLetterCase(name) : listing->find(name);
  };
  if (std::optional<std::string> found = find(cp932Name)) return {std::move(found)};
  const std::string trimmed = trimmedName(cp932Name);
  if (trimmed == cp932Name) return {};
  return {find(trimmed)};
}

// The folders on a path, named by the root and their CP932 names (the key of the resolved-folder cache): the folder
// of the first `count` names is the key's first `ends[count]` bytes. No name holds a NUL, so keys cannot collide.
struct FolderKeys {
  std::string key;
  std::vector<std::size_t> ends;

  FolderKeys(const std::string& root, const std::vector<std::string>& names) : key(root) {
    ends.push_back(key.size());
    for (const std::string& name : names) {
      (key += '\0') += name;
      ends.push_back(key.size());
    }
  }
  std::string of(std::size_t count) const { return key.substr(0, ends[count]); }
};

// The names resolved one after another; stops at the first that cannot be found.
struct Walk {
  std::string osPath;
  std::size_t resolvedCount = 0;
  bool folderUnreadable = false;
};

// Folders above the last name looked for among those resolved before; beyond them the walk starts at the root.
constexpr std::size_t kResolvedFoldersLookedFor = 8;

// The deepest folder close above the last name that was resolved before: a path in or next to a folder met before
// costs a few look-ups however deep it is.
Walk startOfWalk(const std::string& root, const FolderKeys& keys, std::size_t nameCount) {
  FolderNameCache& cache = FolderNameCache::instance();
  const std::size_t nearest = nameCount > kResolvedFoldersLookedFor ? nameCount - kResolvedFoldersLookedFor : 1;
  for (std::size_t count = nameCount; count-- > nearest;) {
    if (std::optional<std::string> osFolder = cache.resolvedFolder(keys.of(count))) return {std::move(*osFolder), count};
  }
  return {root, 0};
}

Walk walkFrom(Walk walk, const std::vector<std::string>& names, const FolderKeys& keys, LastName lastName) {
  FolderNameCache& cache = FolderNameCache::instance();
  for (; walk.resolvedCount < names.size(); ++walk.resolvedCount) {
    const bool last = walk.resolvedCount + 1 == names.size();
    Lookup found = findName(walk.osPath, names[walk.resolvedCount], last ? lastName : LastName::AnyLetterCase);
    if (!found.name) {
      walk.folderUnreadable = found.folderUnreadable;
      break;
    }
    walk.osPath = joinOsPath(walk.osPath, *found.name);
    if (walk.resolvedCount + 1 < names.size()) cache.rememberResolvedFolder(keys.of(walk.resolvedCount + 1), walk.osPath);
  }
  return walk;
}

Walk walkNames(const std::string& root, const std::vector<std::string>& names, LastName lastName) {
  const FolderKeys keys(root, names);
  const Walk start = startOfWalk(root, keys, names.size());
  Walk walk = walkFrom(start, names, keys, lastName);
  if (start.resolvedCount == 0 || !walk.folderUnreadable) return walk;
  // A folder resolved earlier has gone (or cannot be read any more): the path is found again from the start.
  FolderNameCache::instance().forgetResolvedFolder(keys.of(start.resolvedCount));
  return walkFrom({root, 0}, names, keys, lastName);
}

std::string joinNames(std::string folder, const std::vector<std::string>& names, std::string (*convert)(std::string_view)) {
  for (const std::string& name : names) folder = joinOsPath(folder, convert(name));
  return folder;
}

std::string unchanged(std::string_view name) { return std::string(name); }

// The folder above the last name, found under its exact or UTF-8 names: later paths in it start there.
void rememberParentFolder(const std::string& root, const std::vector<std::string>& names,
                          std::string (*convert)(std::string_view)) {
  if (names.size() < 2) return;
  const std::vector<std::string> folderNames(names.begin(), names.end() - 1);
  FolderNameCache::instance().rememberResolvedFolder(FolderKeys(root, folderNames).key,
                                                     joinNames(root, folderNames, convert));
}

std::optional<std::string> wholePathByWalk(const std::string& root, const std::vector<std::string>& names,
                                           LastName lastName) {
  Walk walk = walkNames(root, names, lastName);
  if (walk.resolvedCount < names.size()) return std::nullopt;
  return std::move(walk.osPath);
}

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

std::optional<std::string> findExistingPath(std::string_view cp932Path, LastName lastName) {
  // No OS path is longer than PATH_MAX, and its UTF-8 form is never shorter than the CP932 one.
  if (cp932Path.find('\0') != std::string_view::npos || cp932Path.size() >= PATH_MAX) return std::nullopt;
  const std::vector<std::string> names = splitCp932Path(cp932Path);
  const std::string root = rootFolder(cp932Path);
  if (names.empty()) return root.empty() ? std::string(".") : root;
  // In a folder resolved before, the folder's kept names answer: no look-up of the whole path, whose cost in the
  // system grows with its depth.
  if (names.size() > 1 && FolderNameCache::instance().resolvedFolder(FolderKeys(root, names).of(names.size() - 1))) {
    return wholePathByWalk(root, names, lastName);
  }
  // Whole paths as written or in UTF-8 keep every name's letter case.
  std::string tried;
  for (std::string (*convert)(std::string_view) : {unchanged, cp932ToUtf8}) {
    std::string whole = joinNames(root, names, convert);
    if (whole == tried) continue;  // an ASCII path reads the same both ways: one look-up is enough
    if (osPathExists(whole)) {
      rememberParentFolder(root, names, convert);
      return whole;
    }
    tried = std::move(whole);
  }
  return wholePathByWalk(root, names, lastName);
}

void forgetFolderOf(const std::string& osPath) {
  const std::size_t separator = osPath.rfind('/');
  FolderNameCache::instance().forget(separator == std::string::npos ? std::string() : osPath.substr(0, std::max<std::size_t>(separator, 1)));
}

std::string osPathForWriting(std::string_view cp932Path, LastName lastName) {
  const std::vector<std::string> names = splitCp932Path(cp932Path.substr(0, cp932Path.find('\0')));
  const std::string root = rootFolder(cp932Path);
  // The folder the file goes into is read afresh: the game is about to change it.
  if (!names.empty()) {
    const std::vector<std::string> folderNames(names.begin(), names.end() - 1);
    const Walk folder = walkNames(root, folderNames, LastName::AnyLetterCase);
    FolderNameCache::instance().forget(folder.osPath);
  }
  const Walk walk = walkNames(root, names, lastName);
  const std::vector<std::string> missing(names.begin() + static_cast<std::ptrdiff_t>(walk.resolvedCount), names.end());
  return joinNames(walk.osPath, missing, cp932ToUtf8);
}

bool isSymbolicLink(std::string_view cp932Path) {
  return osPathIsSymbolicLink(findExistingPath(cp932Path).value_or(osPathForWriting(cp932Path)));
}

}  // namespace platform
