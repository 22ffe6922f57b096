// Writes the files of the asset table into a working folder: paints images with cairo and encodes
// synthesised sounds, creating folders as needed. Used by the build and by the pack tests.
#pragma once

#include <filesystem>
#include <string>

#include "tools/assetgen/AssetSpec.h"

namespace assetgen {

// Writes one entry below outDir; false (with a message in error) when the file cannot be written.
bool generate(const AssetSpec& spec, const std::filesystem::path& outDir, std::string& error);
// Writes every entry of the table; false at the first failure.
bool generateAll(const std::filesystem::path& outDir, std::string& error);

}  // namespace assetgen
