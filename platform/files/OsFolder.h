// Small helpers over the OS file system calls that the path rules, the listings and the writers share.
#pragma once

#include <string>

namespace platform {

// `folder` + "/" + `name`; an empty folder stands for the working folder.
std::string joinOsPath(const std::string& folder, const std::string& name);
bool osPathExists(const std::string& path);
// The name itself is a symbolic link, whether or not its target exists.
bool osPathIsSymbolicLink(const std::string& path);

}  // namespace platform
