// The chart list's tests: one headless kit session at 720 x 1280 for the whole program, on the kit's virtual clock,
// in a temporary working folder holding a copy of the default asset pack; and small chart libraries built straight
// into a registry of their own, each with its entry manager and button manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fileManagement/musicalScore/CMusicalScoreFileInfoManager.h"
#include "fileManagement/musicalScore/CPlayDataRecord.h"
#include "selectMusic/CMusicScoreInfoObjManager.h"
#include "utility/button/CButtonManager.h"

namespace musicSelect::test {

// One chart as the scan would have registered it; texts are CP932 bytes (the source is compiled as CP932).
struct ChartSpec {
  std::int32_t group;
  std::string directory;
  std::string title;
  std::int32_t level = 1;
  std::int32_t difficulty = 1;
  std::string artist = "artist";
  fileManagement::musicalScore::CPlayDataRecord playData{};
};

// A registry holding the charts in table order (chart id = row), with as many folder groups as the highest group
// named needs, and the entry manager over it (not yet initialised).
class ChartLibrary {
 public:
  explicit ChartLibrary(const std::vector<ChartSpec>& charts);

  fileManagement::musicalScore::CMusicalScoreFileInfoManager fRegistry;
  CMusicScoreInfoObjManager fManager{fRegistry};
  utility::button::CButtonManager fButtons;
};

// The chart ids of a display list, in its order.
std::vector<std::int32_t> idsOf(const std::vector<CMusicScoreObj*>& list);
// Draw-observer lines of an image drawn at its own size and stretched, and of a text.
inline std::string imageLine(int x, int y, int image, int transparent) {
  return "DrawImage " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(image) + " " +
         std::to_string(transparent);
}
inline std::string stretchedLine(int x1, int y1, int x2, int y2, int image, int transparent) {
  return "DrawImageStretched " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
         std::to_string(y2) + " " + std::to_string(image) + " " + std::to_string(transparent);
}
inline std::string textLine(int x, int y, const std::string& text) {
  return "DrawString " + std::to_string(x) + " " + std::to_string(y) + " " + text;
}
// The log since the last restart.
std::string debugLog();
// Moves the kit's virtual clock to an absolute time.
void setClock(int now);

}  // namespace musicSelect::test
