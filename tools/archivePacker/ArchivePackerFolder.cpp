/*
 * Walks a folder on disk depth first and hands its tree to an ArchivePacker. Entries are sorted at
 * each level, and a folder is added before its contents. Archive names are built by appending each
 * entry's CP932 name to its parent's path plus "/", starting from the empty string. The first
 * folder or file that cannot be read stops the walk with false, and entries already added stay in
 * the packer.
 */
#include "tools/archivePacker/ArchivePackerFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/codepage/CodePage.h"

namespace {

bool readFile(const std::filesystem::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Only a hard read error (badbit) counts as failure, so an empty file gives an empty string and
  // true.
  return !in.bad();
}

bool addChildren(ArchivePacker& packer, const std::filesystem::path& folder, const std::string& archivePath,
                 ArchiveCompression compression) {
  std::error_code error;
  std::vector<std::filesystem::directory_entry> children(std::filesystem::directory_iterator(folder, error),
                                                         std::filesystem::directory_iterator());
  if (error) return false;
  // Sorting directory_entry values orders them by path, so the archive's layout does not depend on
  // the order the file system lists entries.
  std::sort(children.begin(), children.end());
  for (const auto& child : children) {
    const std::string name = archivePath + platform::utf8ToCp932(child.path().filename().string());
    // Links are skipped before the directory test, because is_directory follows a link to its
    // target.
    if (child.is_symlink(error)) continue;
    if (child.is_directory(error)) {
      packer.addFolder(name);
      if (!addChildren(packer, child.path(), name + "/", compression)) return false;
    } else if (child.is_regular_file(error)) {
      std::string data;
      if (!readFile(child.path(), &data)) return false;
      packer.addFile(name, std::move(data), compression);
    }
  }
  return true;
}

}  // namespace

bool addFolderTree(ArchivePacker& packer, const std::filesystem::path& folder, ArchiveCompression compression) {
  return addChildren(packer, folder, "", compression);
}
