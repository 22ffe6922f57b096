/*
 * Draws one chart cell of the chart list and holds the graphics all cells share. graphicInitialize
 * loads those images and the cell font into one file-level CellGraphics. measureTexts measures
 * every title and artist in one batch with that font, and each constructor squeezes its two texts
 * with fitText. draw stacks the highlight, frame, jacket, difficulty pin, texts, level number and,
 * for a played chart, the clear mark and rank.
 */
#include "selectMusic/CMusicScoreObj.h"

#include <cmath>

#include "fileManagement/musicalScore/CMusicalScoreFileInfo.h"
#include "platform/kit/KitDraw.h"
#include "platform/kit/KitText.h"
#include "userInterface/CDrawMark.h"
#include "utility/ScaledDrawing.h"

namespace musicSelect {

namespace {

using fileManagement::musicalScore::CPlayDataRecord;

constexpr int kTransparent = 1;
constexpr int kOpaque = 0;
constexpr int kFontSize = 11;
constexpr int kFontThickness = 1;
constexpr int kOneMissMark = 6;
constexpr int kTwoMissMark = 5;
constexpr int kClearedMark = 7;
constexpr int kClearedRate = 70;  // tenths of a percent: 7.0 %

// The level glyphs start at -1, the value treated below as a failed load, until graphicInitialize
// fills them.
CMusicScoreObj::CellGraphics emptyGraphics() {
  CMusicScoreObj::CellGraphics graphics;
  graphics.levelGlyphs.fill(-1);
  return graphics;
}

CMusicScoreObj::CellGraphics g_cellGraphics = emptyGraphics();

// 220 +- 50 with a period of about 1.26 s (sine of now / 200 radians); the kit clamps it to 255.
int pulseOpacity(int now) { return 220 + static_cast<int>(50.0 * std::sin(now / 200.0)); }

}  // namespace

bool CMusicScoreObj::graphicInitialize() {
  // Loading stops at the first failure and returns false; handles loaded before it stay in
  // g_cellGraphics.
  CellGraphics& g = g_cellGraphics;
  g.frame = loadScaledImage("vostel/MusicObj.png");
  if (g.frame == -1) return false;
  if (loadScaledDivImage("vostel/musicObjPin.png", kDifficultyCount, 1, kDifficultyCount, 100, 32, g.pins.data()) !=
      0) {
    return false;
  }
  if (loadScaledDivImage("vostel/LevelNum.png", kLevelGlyphsPerRow * kDifficultyCount, kLevelGlyphsPerRow,
                         kDifficultyCount, 22, 24, g.levelGlyphs.data()) != 0) {
    return false;
  }
  g.highlight = loadScaledImage("vostel/SelectObjBack.png");
  if (g.highlight == -1) return false;
  g.playDataBack = loadScaledImage("vostel/playDataForMusicObj.png");
  if (g.playDataBack == -1) return false;
  if (loadScaledDivImage("vostel/clearStatus.png", kClearMarkCount, 1, kClearMarkCount, 25, 25, g.clearMarks.data()) !=
      0) {
    return false;
  }
  g.textColour = MakeColorValue(60, 60, 60);
  g.font = createScaledFont(kFontSize, kFontThickness);
  return true;
}

const CMusicScoreObj::CellGraphics& CMusicScoreObj::cellGraphics() { return g_cellGraphics; }

std::vector<CMusicScoreObj::MeasuredTexts> CMusicScoreObj::measureTexts(
    const std::vector<std::unique_ptr<fileManagement::musicalScore::CMusicalScoreFileInfo>>& records) {
  std::vector<std::string> texts;
  // Titles and artists are interleaved, so record i's widths land at 2i and 2i + 1: with three
  // records, record 1 reads widths[2] and widths[3].
  texts.reserve(records.size() * 2);
  for (const auto& record : records) {
    texts.push_back(record->getTitle());
    texts.push_back(record->getArtist());
  }
  std::vector<int> widths(texts.size(), -1);
  // Uses the font from graphicInitialize, which the entry manager's initialize calls before
  // building entries.
  GetStringWidths(texts, g_cellGraphics.font, widths.data());
  std::vector<MeasuredTexts> measured(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) measured[i] = {widths[2 * i], widths[2 * i + 1]};
  return measured;
}

CMusicScoreObj::CMusicScoreObj(std::int32_t musicalScoreId,
                               fileManagement::musicalScore::CMusicalScoreFileInfo* fileInfo,
                               const MeasuredTexts& measured)
    : fMusicalScoreId(musicalScoreId), fMusicInfoId(fileInfo->fMusicInfoId), fFileInfo(fileInfo) {
  fitText(measured.title, fTitleWidth, fTitleScaleX);
  fitText(measured.artist, fArtistWidth, fArtistScaleX);
}

// A text wider than kTextRoom logical units is capped at that width and squeezed: one twice the
// room gets width kTextRoom and scaleX 0.5.
void CMusicScoreObj::fitText(int measured, std::int32_t& width, float& scaleX) {
  // A text the kit cannot measure is placed as if it were empty.
  const int w = measured > 0 ? toLogicalX(measured) : 0;
  if (w > kTextRoom) {
    width = kTextRoom;
    scaleX = static_cast<float>(kTextRoom) / static_cast<float>(w);
  } else {
    width = w;
    scaleX = 1.0f;
  }
}

// Drawn back to front: the highlight under the frame, then the jacket stretched into the 80 x 80
// square from (x + 56, y + 49).
void CMusicScoreObj::draw(int x, int y, int now, bool highlighted) {
  const CellGraphics& g = g_cellGraphics;
  const auto& record = *fFileInfo;
  if (highlighted) drawScaledImage(x, y, g.highlight, kTransparent);
  drawScaledImage(x, y, g.frame, kTransparent);
  drawScaledImageStretched(x + 56, y + 49, x + 136, y + 129, record.fImageHandle, kOpaque);
  const int difficulty = record.fDifficulty;
  // Pin and level glyphs are drawn only for a difficulty isDifficulty accepts, since both index
  // arrays by it; the glyph row starts kLevelGlyphsPerRow * difficulty entries in.
  if (isDifficulty(difficulty)) drawScaledImage(x + 47, y + 37, g.pins[difficulty], kTransparent);
  drawTexts(x, y);
  if (isDifficulty(difficulty)) {
    userInterface::CDrawMark::drawLevelNumber(
        x + 33, y + 105, record.fPlayLevel, &g.levelGlyphs[static_cast<std::size_t>(kLevelGlyphsPerRow * difficulty)]);
  }
  // A chart never played shows no mark and no rank.
  if (record.fPlayData.playCount != 0) drawPlayResult(x, y, now);
}

void CMusicScoreObj::drawTexts(int x, int y) const {
  const CellGraphics& g = g_cellGraphics;
  // Centred on x + 96: each text starts half its (squeezed) width to the left of it.
  drawScaledTextWithFontScaled(x - fTitleWidth / 2 + 96, y + 144, fFileInfo->getTitle().c_str(), g.textColour, g.font,
                               fTitleScaleX, 1.0);
  drawScaledTextWithFontScaled(x - fArtistWidth / 2 + 96, y + 158, fFileInfo->getArtist().c_str(), g.textColour, g.font,
                               fArtistScaleX, 1.0);
}

void CMusicScoreObj::drawPlayResult(int x, int y, int now) {
  const CellGraphics& g = g_cellGraphics;
  const CPlayDataRecord& best = fFileInfo->fPlayData;
  // Restores full opacity afterwards so later draws are not faded.
  const auto pulsing = [&](int tile) {
    SetDrawBlend(kBlendAlpha, pulseOpacity(now));
    drawScaledImage(x + 18, y + 43, g.clearMarks[tile], kTransparent);
    SetDrawBlend(kBlendAlpha, 255);
  };
  switch (best.minMissCount) {
    // No misses: the mark cycles through kNoMissFrames tiles, one step per call.
    case 0:
      drawScaledImage(x + 18, y + 43, g.clearMarks[static_cast<std::size_t>(fClearMarkFrame)], kTransparent);
      break;
    case 1:
      pulsing(kOneMissMark);
      break;
    case 2:
      pulsing(kTwoMissMark);
      break;
    default:
      // Any other miss count shows the cleared mark only at kClearedRate or above.
      if (best.achiRate >= kClearedRate) drawScaledImage(x + 18, y + 43, g.clearMarks[kClearedMark], kTransparent);
      break;
  }
  userInterface::CDrawMark::drawRank(x + 139, y + 97, 40, 36, best.achiRate);
  // Advances on every call whatever the case, each cell keeping its own counter.
  fClearMarkFrame = (fClearMarkFrame + 1) % kNoMissFrames;
}

}  // namespace musicSelect
