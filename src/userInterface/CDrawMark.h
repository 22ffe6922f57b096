// Numbers drawn with image glyphs and the rank mark of an achievement rate, for the result and music select screens.
// Free functions over two process-wide tables of image handles that start-up loads once; positions and sizes are
// logical units, every glyph stretched into its cell with transparency (the level number at the glyphs' own size).
#pragma once

#include <array>

namespace userInterface {

constexpr int kRankMarkCount = 6;      // mark 0 the best rank, mark 5 the lowest
constexpr int kGlyphsPerRow = 14;      // digits 0..9 in every row; row 7 also the point (10) and the rate sign (13)
constexpr int kGlyphRowCount = 10;
constexpr int kGlyphCount = kGlyphsPerRow * kGlyphRowCount;

// Tiles of "vostel/rank.png" and "vostel/num.png"; -1 (not an image, nothing drawn) until initialised.
extern std::array<int, kRankMarkCount> g_rankMarkImages;
extern std::array<int, kGlyphCount> g_glyphImages;

namespace CDrawMark {

constexpr int kLeftAlignedRow = 9;
constexpr int kRateRow = 7;

// Loads both tables. False when either image cannot be loaded.
bool initialize();
// rate in tenths of a percent: mark 0 from 950, 1 from 900, 2 from 800, 3 from 700, 4 from 600, else 5.
void drawRank(int x, int y, int w, int h, int rate);
// Each digit cell is w x h. A negative value is logged and draws nothing; so does a row outside 0..9.
void drawNumberRight(int x, int y, int w, int h, int value, int row);  // the last digit ends at x
void drawNumberLeft(int x, int y, int w, int h, int value);            // row 9, the first digit starts at x
void drawNumberCentre(int x, int y, int w, int h, int value, int row);  // centred on x
// Tenths: integer part, point, a three-quarter-size tenths digit and the closing sign, row 7, centred on x.
void drawRate(int x, int y, int w, int h, int value);
// A play level with a caller's glyphs (0..9 digits, 10 the highest level's mark) at their own size on a 12-pixel
// pitch around x; level 11 is shown as 10 with the mark. A null table is logged and draws nothing.
void drawLevelNumber(int x, int y, int level, const int* glyphs);

}  // namespace CDrawMark
}  // namespace userInterface
