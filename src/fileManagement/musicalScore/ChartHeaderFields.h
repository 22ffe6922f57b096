// What a chart's header says, as the two header readers cut it from the chart file: texts in the system code page,
// stored as read (blanks and all), and the play level and difficulty index.
#pragma once

#include <cstdint>
#include <string>

namespace fileManagement::musicalScore {

struct ChartHeaderFields {
  static constexpr std::int32_t kDefaultPlayLevel = 1;
  static constexpr std::int32_t kDefaultDifficulty = 1;  // BASIC

  std::string bpm;
  std::string genre;
  std::string title;
  std::string artist;
  std::string objCreator;
  std::string stageFile;      // the bare "#STAGEFILE" value
  std::string soundFileName;  // relative to the chart's folder
  std::int32_t playLevel = kDefaultPlayLevel;
  std::int32_t difficulty = kDefaultDifficulty;  // 0 PRACTICE .. 4 LUNATIC
};

}  // namespace fileManagement::musicalScore
