/*
 * Tells chart files by the ends of their names. A path's ASCII letters are lower-cased, then each
 * extension of a list is tried in order and the first one it ends with is returned.
 * isOwnFormatChart runs the same match against the own-format list alone.
 */
#include "fileManagement/musicalScore/ChartFileName.h"

#include <string>

namespace fileManagement::musicalScore {

const std::array<std::string_view, 4> g_scoreFileExtensions{".vks", ".bms", ".bml", ".bme"};
const std::array<std::string_view, 1> g_ownScoreFileExtensions{".vks"};

namespace {

// ASCII letters only; other bytes are left as they are (the copy is only matched against ASCII extensions).
std::string asciiLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Only 'A'..'Z' change, so multibyte name bytes stay as they are.
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

template <std::size_t N>
std::optional<std::string_view> extensionOf(std::string_view path, const std::array<std::string_view, N>& extensions) {
  const std::string lowerCasePath = asciiLowerCase(path);
  for (std::string_view extension : extensions) {
    if (lowerCasePath.ends_with(extension)) {
      // The view points into the global array, not the lowered copy, so it outlives this call.
      return extension;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> chartExtensionOf(std::string_view path) {
  return extensionOf(path, g_scoreFileExtensions);
}

bool isOwnFormatChart(std::string_view path) { return extensionOf(path, g_ownScoreFileExtensions).has_value(); }

}  // namespace fileManagement::musicalScore
