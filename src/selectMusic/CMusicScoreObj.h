// One entry of the chart list: a chart's 200 x 200 cell with its stage picture, title and artist squeezed to the
// cell, difficulty pin, level, and, once played, its clear mark and rank. The cell graphics are shared by every
// entry and loaded once; title and artist are measured once, when the entry is built, so drawing measures no text.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fileManagement::musicalScore {
class CMusicalScoreFileInfo;
}

namespace musicSelect {

class CMusicScoreObj {
 public:
  static constexpr int kDifficultyCount = 5;
  static constexpr int kLevelGlyphsPerRow = 11;  // digits 0..9 and the highest level's mark, one row per difficulty
  static constexpr int kClearMarkCount = 8;
  static constexpr int kNoMissFrames = 5;  // clear-mark tiles 0..4: the no-miss animation
  static constexpr int kTextRoom = 95;     // logical pixels a title or artist may take in the cell

  // Shared by every cell; -1 until graphicInitialize.
  struct CellGraphics {
    std::int32_t frame = -1;
    std::int32_t highlight = -1;
    std::array<std::int32_t, kDifficultyCount> pins{-1, -1, -1, -1, -1};
    std::array<std::int32_t, kLevelGlyphsPerRow * kDifficultyCount> levelGlyphs{};
    std::int32_t playDataBack = -1;
    std::array<std::int32_t, kClearMarkCount> clearMarks{-1, -1, -1, -1, -1, -1, -1, -1};
    unsigned int textColour = 0;
    std::int32_t font = -1;
  };

  // Main thread, once at start-up, before any entry is built (entries measure their texts in the cell font).
  // False when an image cannot be loaded.
  static bool graphicInitialize();
  static const CellGraphics& cellGraphics();
  // A difficulty index the pin and glyph tables have; a record from outside may carry any value.
  static bool isDifficulty(std::int32_t difficulty) { return difficulty >= 0 && difficulty < kDifficultyCount; }

  // Widths of a title and an artist in the cell font, in window pixels as the kit measures them (-1: unmeasured).
  struct MeasuredTexts {
    int title = -1;
    int artist = -1;
  };
  // The title and artist widths of many records, measured in one wait for the platform thread. Main thread.
  static std::vector<MeasuredTexts> measureTexts(
      const std::vector<std::unique_ptr<fileManagement::musicalScore::CMusicalScoreFileInfo>>& records);

  // Fits title and artist, measured by measureTexts, into the cell. The record is the registry's and outlives the
  // entry.
  CMusicScoreObj(std::int32_t musicalScoreId, fileManagement::musicalScore::CMusicalScoreFileInfo* fileInfo,
                 const MeasuredTexts& measured);

  // Draws the cell with its top-left at (x, y), logical units; now in kit milliseconds paces the pulsing marks.
  // Advances the no-miss animation by one tile for each call on a played chart. Called within a frame, under the
  // chart list's lock.
  void draw(int x, int y, int now, bool highlighted);

  // Sort keys, copied from the record by the sorts so that comparing reads no record.
  std::int32_t fSortKeyLevel = 0;
  std::string fSortKeyText;
  std::int32_t fMusicalScoreId;
  std::int32_t fMusicInfoId;
  fileManagement::musicalScore::CMusicalScoreFileInfo* fFileInfo;
  float fTitleScaleX = 1.0f;
  float fArtistScaleX = 1.0f;
  std::int32_t fTitleWidth = 0;  // logical pixels, at most kTextRoom
  std::int32_t fArtistWidth = 0;
  std::int32_t fClearMarkFrame = 0;

 private:
  // Width in logical pixels of a text measured in the cell font, and the scale that fits it into kTextRoom.
  static void fitText(int measured, std::int32_t& width, float& scaleX);
  void drawTexts(int x, int y) const;
  void drawPlayResult(int x, int y, int now);
};

}  // namespace musicSelect
