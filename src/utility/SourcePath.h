// The source path of a unit as log lines name it: the path inside the source tree ("utility/DebugLog.cpp"),
// whatever absolute path the compiler was given.
#pragma once

#include <string_view>

constexpr const char* sourcePath(const char* file) {
  const std::string_view path(file);
  const std::size_t root = path.rfind("/src/");
  return root == std::string_view::npos ? file : file + root + 5;
}

#define VK_SOURCE_PATH (sourcePath(__FILE__))
