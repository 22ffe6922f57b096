/*
 * Draws numbers from their last cell leftwards. Each public drawer checks its input and works out
 * where the lowest digit ends, and drawDigitsEndingAt then steps one cell to the left per digit.
 * Glyphs come from g_glyphImages by row and index and rank marks from g_rankMarkImages, both
 * filled by initialize. drawLevelNumber instead takes the caller's handles and draws them at their
 * own size.
 */
#include "userInterface/CDrawMark.h"

#include "utility/DebugLog.h"
#include "utility/ScaledDrawing.h"

namespace userInterface {

namespace {

template <std::size_t N>
constexpr std::array<int, N> noImages() {
  std::array<int, N> handles{};
  handles.fill(-1);
  return handles;
}

}  // namespace

std::array<int, kRankMarkCount> g_rankMarkImages = noImages<kRankMarkCount>();
std::array<int, kGlyphCount> g_glyphImages = noImages<kGlyphCount>();

namespace {

constexpr int kTransparent = 1;
constexpr int kPointGlyph = 10;
constexpr int kRateSignGlyph = 13;
constexpr int kHighestLevel = 11;
constexpr int kHighestLevelMark = 10;
constexpr int kLevelPitch = 12;

// Zero counts as one digit, matching the single 0 cell that drawDigitsEndingAt draws.
int digitCount(int value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// Numbers are never drawn with a sign: a negative value is a caller's fault, logged with the line that saw it.
bool isDrawable(int value, int line) {
  if (value >= 0) return true;
  writeDebugLog("Err(CDN):%s %d", VK_SOURCE_PATH, line);
  return false;
}

// A row outside the glyph table is a caller's fault too: refused with a log line rather than read past the table.
bool isGlyphRow(int row) {
  if (row >= 0 && row < kGlyphRowCount) return true;
  LOG_WRN("glyph row out of range: %d", row);
  return false;
}

// Row r starts at handle kGlyphsPerRow * r, and the index picks a glyph within that row.
int glyph(int row, int index) { return g_glyphImages[static_cast<std::size_t>(kGlyphsPerRow * row + index)]; }

void drawCell(int left, int top, int w, int h, int image) {
  drawScaledImageStretched(left, top, left + w, top + h, image, kTransparent);
}

// The digits of value from the lowest up, the lowest filling [end - w, end), each further one the cell to its left.
void drawDigitsEndingAt(int end, int y, int w, int h, int value, int row) {
  int left = end - w;
  // do-while, so a value of 0 still draws one cell.
  do {
    drawCell(left, y, w, h, glyph(row, value % 10));
    value /= 10;
    left -= w;
  } while (value > 0);
}

int rankMark(int rate) {
  static constexpr int kThresholds[kRankMarkCount - 1] = {950, 900, 800, 700, 600};
  int mark = 0;
  while (mark < kRankMarkCount - 1 && rate < kThresholds[mark]) ++mark;
  return mark;
}

}  // namespace

bool CDrawMark::initialize() {
  // A nonzero result is failure. The rank image is loaded first, so if it fails the glyph table is
  // never loaded.
  if (loadScaledDivImage("vostel/rank.png", kRankMarkCount, kRankMarkCount, 1, 64, 60,
                         g_rankMarkImages.data()) != 0) {
    return false;
  }
  if (loadScaledDivImage("vostel/num.png", kGlyphCount, kGlyphsPerRow, kGlyphRowCount, 40, 50,
                         g_glyphImages.data()) != 0) {
    return false;
  }
  writeDebugLog("%s: exit.\n", "userInterface::CDrawMark::initialize");
  return true;
}

void CDrawMark::drawRank(int x, int y, int w, int h, int rate) {
  drawCell(x, y, w, h, g_rankMarkImages[static_cast<std::size_t>(rankMark(rate))]);
}

void CDrawMark::drawNumberRight(int x, int y, int w, int h, int value, int row) {
  if (!isDrawable(value, __LINE__) || !isGlyphRow(row)) return;
  drawDigitsEndingAt(x, y, w, h, value, row);
}

void CDrawMark::drawNumberLeft(int x, int y, int w, int h, int value) {
  if (!isDrawable(value, __LINE__)) return;
  // Example: value 42, w 20 and x 100 give end 140, with the 2 in [120, 140) and the 4 in [100,
  // 120).
  drawDigitsEndingAt(x + digitCount(value) * w, y, w, h, value, kLeftAlignedRow);
}

void CDrawMark::drawNumberCentre(int x, int y, int w, int h, int value, int row) {
  if (!isDrawable(value, __LINE__) || !isGlyphRow(row)) return;
  // Three digits of width 20 give half 30, so the digits cover [x - 30, x + 30).
  const int half = digitCount(value) * w / 2;
  drawDigitsEndingAt(x + half, y, w, h, value, row);
}

void CDrawMark::drawRate(int x, int y, int w, int h, int value) {
  if (!isDrawable(value, __LINE__)) return;
  const int integerPart = value / 10;
  const int digits = digitCount(integerPart);
  const int third = w / 3;
  const int smallWidth = 3 * w / 4;
  const int smallHeight = 3 * h / 4;
  // Example: value 987, w 40, h 50 gives integer part 98, third 13, a small cell of 30 by 37 and
  // end x - 1. The 98 fills [x - 81, x - 1), the point starts at x - 1, the 7 sits at x + 12 on
  // the bottom edge, and the sign starts at x + 42.
  const int end = x + digits * w - ((digits + 1) * w + smallWidth + third) / 2;
  drawDigitsEndingAt(end, y, w, h, integerPart, kRateRow);
  drawCell(end, y, w, h, glyph(kRateRow, kPointGlyph));
  drawCell(end + third, y + h - smallHeight, smallWidth, smallHeight, glyph(kRateRow, value % 10));
  drawCell(end + third + smallWidth, y, w, h, glyph(kRateRow, kRateSignGlyph));
}

void CDrawMark::drawLevelNumber(int x, int y, int level, const int* glyphs) {
  if (!isDrawable(level, __LINE__)) return;
  if (glyphs == nullptr) {
    LOG_WRN("no level glyph table");
    return;
  }
  // Level 11 is drawn at fixed offsets for the 1, the 0 and the mark, not on the pitch used below.
  if (level == kHighestLevel) {
    drawScaledImage(x - 23, y, glyphs[1], kTransparent);
    drawScaledImage(x - 11, y, glyphs[0], kTransparent);
    drawScaledImage(x + 1, y, glyphs[kHighestLevelMark], kTransparent);
    return;
  }
  const int digits = digitCount(level);
  // Example: level 7 starts at x - 11. Level 10 puts its 0 at x - 6 and its 1 at x - 18, as the
  // even digit count shifts it one more pixel left.
  int left = x - 5 + 6 * digits - kLevelPitch - (digits % 2 == 0 ? 1 : 0);
  do {
    drawScaledImage(left, y, glyphs[level % 10], kTransparent);
    level /= 10;
    left -= kLevelPitch;
  } while (level > 0);
}

}  // namespace userInterface
