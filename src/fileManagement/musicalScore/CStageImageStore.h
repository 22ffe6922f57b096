// The stage pictures of the charts. A picture that several charts name (the usual case: every difficulty of a song
// folder) is decoded once and its handle shared; each picture is kept no larger than the largest size it is ever
// drawn at, so that thousands of charts need memory for their distinct pictures only, at a small size.
// Main thread, during the start-up scan (loading changes the kit's draw target).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace fileManagement::musicalScore {

// The shared default stage picture, -1 until a chart first needs it (and while it cannot be loaded).
extern std::int32_t g_defaultMusicImageHandle;

class CStageImageStore {
 public:
  // The largest rectangle a stage picture is drawn into, in logical units (the chart list's information panel,
  // 235 x 235; the result screen draws it at 168 x 170 and the list cells at 80 x 80).
  static constexpr int kLargestDrawnWidth = 235;
  static constexpr int kLargestDrawnHeight = 235;

  static CStageImageStore& getInstance();

  // The handle for a stage picture path (system code page): the picture, at window scale and at most the largest
  // drawn size; the default picture when it cannot be loaded; -1 when that cannot be loaded either.
  std::int32_t imageFor(const std::string& stageImagePath);

  // Forgets every handle and the default picture, for a kit that was shut down and opened again.
  void forgetAll();

 private:
  CStageImageStore() = default;
  std::int32_t defaultImage();

  // Every path tried, with its handle or -1.
  std::unordered_map<std::string, std::int32_t> fHandles;
};

}  // namespace fileManagement::musicalScore
