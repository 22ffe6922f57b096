// The play-data files (".dat") the game has saved anywhere below a folder, for end-to-end tests that check what a
// run of the real game saved.
#pragma once

#include <filesystem>
#include <vector>

inline std::vector<std::filesystem::path> playDataFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".dat") found.push_back(entry.path());
  }
  return found;
}
