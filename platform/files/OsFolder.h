// Small helpers over the OS file system calls that the path rules and the listings share.
#pragma once

#include <string>
#include <vector>

namespace platform {

// `folder` + "/" + `name`; an empty folder stands for the working folder.
std::string joinOsPath(const std::string& folder, const std::string& name);
bool osPathExists(const std::string& path);
// The names in a folder ("." and ".." left out), in no particular order; empty when it cannot be read.
std::vector<std::string> readOsFolderNames(const std::string& folder);

}  // namespace platform
