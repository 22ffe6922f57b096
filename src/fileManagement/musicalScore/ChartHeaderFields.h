// What a chart's header says, as the two header readers cut it from the chart file: texts in the system code page,
// stored as read (blanks and all), and the play level and difficulty index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fileManagement::musicalScore {

struct ChartHeaderFields {
  static constexpr std::int32_t kDefaultPlayLevel = 1;
  static constexpr std::int32_t kDefaultDifficulty = 1;  // BASIC
  // The difficulties' names by index, as the own format's "#DIFFICULTY" writes them and the log names them.
  static constexpr std::array<std::string_view, 5> kDifficultyNames{"PRACTICE", "BASIC", "MEDIUM", "HARD", "LUNATIC"};
  // The longest text kept (in bytes): far more than any screen shows of a title, an artist or a file name.
  static constexpr std::size_t kMaxTextBytes = 256;

  std::string bpm;
  std::string genre;
  std::string title;
  std::string artist;
  std::string objCreator;
  std::string stageFile;      // the bare "#STAGEFILE" value
  std::string soundFileName;  // relative to the chart's folder
  std::int32_t playLevel = kDefaultPlayLevel;
  std::int32_t difficulty = kDefaultDifficulty;  // 0 PRACTICE .. 4 LUNATIC
  bool textCut = false;                          // a header line or a text was longer than the limits above
  bool carriageReturnLineEnds = false;           // the file's lines end in CR alone: no reader splits them
};

}  // namespace fileManagement::musicalScore
