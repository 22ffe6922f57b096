// A contact sheet: a chosen set of images of a generated pack laid out side by side on one PNG, with
// their file names, for looking at the pack's style at a glance.
#pragma once

#include <filesystem>
#include <string>

namespace assetgen {

bool writeContactSheet(const std::filesystem::path& packDir, const std::filesystem::path& sheet, std::string& error);

}  // namespace assetgen
