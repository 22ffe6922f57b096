// Small helpers over the OS file system calls that the path rules and the listings share.
#pragma once

#include <string>

namespace platform {

// `folder` + "/" + `name`; an empty folder stands for the working folder.
std::string joinOsPath(const std::string& folder, const std::string& name);
bool osPathExists(const std::string& path);

}  // namespace platform
