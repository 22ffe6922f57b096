/*
 * Joins folder and entry names, and asks the file system whether a path exists or is itself a
 * symbolic link.
 */
#include "platform/files/OsFolder.h"

#include <sys/stat.h>

namespace platform {

std::string joinOsPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // A trailing slash, as in the root "/", is not doubled.
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool osPathExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool osPathIsSymbolicLink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace platform
