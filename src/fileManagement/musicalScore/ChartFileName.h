// Which files of a song folder are charts: the end of a file's name, in any letter case, tells a chart and its
// format. The chart scan dispatches by it, and the play-data file of a chart is named after the chart's name less it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace fileManagement::musicalScore {

// Chart file extensions, tested in this order against the lower-cased name; ".vks" is the own format.
extern const std::array<std::string_view, 4> g_scoreFileExtensions;
extern const std::array<std::string_view, 1> g_ownScoreFileExtensions;

// The first extension of g_scoreFileExtensions the path ends with, ASCII letters in any case; nothing for a file
// that is no chart (a ".dat", a picture, a sound).
std::optional<std::string_view> chartExtensionOf(std::string_view path);
// True when the path ends with an extension of g_ownScoreFileExtensions, in any letter case.
bool isOwnFormatChart(std::string_view path);

}  // namespace fileManagement::musicalScore
