// Every image painter of the pack, named after what it draws. Each paints the whole canvas of its
// table entry; the tile grid and size come from the entry, so one painter can serve several files.
#pragma once

#include "tools/assetgen/AssetSpec.h"
#include "tools/assetgen/Canvas.h"

namespace paint {

// Shell: marks, glyphs, dialogs, title and network screens.
void rankMarks(Canvas&, const AssetSpec&);
void glyphNumbers(Canvas&, const AssetSpec&);
void errorDialog(Canvas&, const AssetSpec&);
void defaultMusicPicture(Canvas&, const AssetSpec&);
void touchMark(Canvas&, const AssetSpec&);
void titleBackground(Canvas&, const AssetSpec&);
void titleButtons(Canvas&, const AssetSpec&);
void titleButtonHighlight(Canvas&, const AssetSpec&);
void networkBackground(Canvas&, const AssetSpec&);

// Play field.
void playBackground(Canvas&, const AssetSpec&);
// Paints the same field as playBackground and adds the marks, side labels, header and footer
// plates, so the two images line up pixel for pixel.
void playFrame(Canvas&, const AssetSpec&);
// The red and blue judge lines share one helper and differ only in side tones. Their seven lane
// targets sit at fixed x positions 85 to 595, whatever the entry's width.
void judgeLineRed(Canvas&, const AssetSpec&);
void judgeLineBlue(Canvas&, const AssetSpec&);
void judgeTopRed(Canvas&, const AssetSpec&);
void judgeTopBlue(Canvas&, const AssetSpec&);
void playDifficultyLabels(Canvas&, const AssetSpec&);
void levelNumbers(Canvas&, const AssetSpec&);
void levelKindLabels(Canvas&, const AssetSpec&);
void jrGaugeFrame(Canvas&, const AssetSpec&);
// The red and blue fills differ only in side tones: light at the top, dark at the bottom, across
// the whole entry.
void jrGaugeFillRed(Canvas&, const AssetSpec&);
void jrGaugeFillBlue(Canvas&, const AssetSpec&);
void jrGaugeLight(Canvas&, const AssetSpec&);
// Draws the digits 0 to 9 at x = d × tileWidth along the first tile row, so the entry needs ten
// tiles across.
void scoreDigitsRed(Canvas&, const AssetSpec&);
void scoreDigitsBlue(Canvas&, const AssetSpec&);
// Every pop-up shares one pill-shaped plate, with the caption on the left and the points on the
// right; only the caption, points and colour change.
void popUpJrBonus(Canvas&, const AssetSpec&);
void popUpJrDamage(Canvas&, const AssetSpec&);
void popUpFullComboBonus(Canvas&, const AssetSpec&);
void popUpMiss1Bonus(Canvas&, const AssetSpec&);
void popUpMiss2Bonus(Canvas&, const AssetSpec&);
void judgeWordJust(Canvas&, const AssetSpec&);
// The same word as judgeWordJust, drawn in white over a white glow instead of in its judge colour.
void judgeWordJustLight(Canvas&, const AssetSpec&);
void judgeWordGreat(Canvas&, const AssetSpec&);
void judgeWordGood(Canvas&, const AssetSpec&);
void judgeWordMiss(Canvas&, const AssetSpec&);
void hitEffectRed(Canvas&, const AssetSpec&);
void hitEffectBlue(Canvas&, const AssetSpec&);
// Left variants are brightest at x 0 and right variants at the image's right edge; each pair
// differs only in side tones.
void wallFlashRedLeft(Canvas&, const AssetSpec&);
void wallFlashRedRight(Canvas&, const AssetSpec&);
void wallFlashBlueLeft(Canvas&, const AssetSpec&);
void wallFlashBlueRight(Canvas&, const AssetSpec&);
void fullComboBandRed(Canvas&, const AssetSpec&);
void fullComboBandBlue(Canvas&, const AssetSpec&);
void resultPanel(Canvas&, const AssetSpec&);
void resultButtonSet(Canvas&, const AssetSpec&);
void resultNextButton(Canvas&, const AssetSpec&);

// Notes.
void noteNormalRed(Canvas&, const AssetSpec&);
void noteNormalBlue(Canvas&, const AssetSpec&);
void noteGoldRed(Canvas&, const AssetSpec&);
void noteGoldBlue(Canvas&, const AssetSpec&);
void noteTopRed(Canvas&, const AssetSpec&);
void noteTopBlue(Canvas&, const AssetSpec&);
// Each fixed-lane variant paints its plain counterpart first, then two short white bars at the top
// and bottom of the 64 x 64 image.
void noteFixedNormalRed(Canvas&, const AssetSpec&);
void noteFixedNormalBlue(Canvas&, const AssetSpec&);
void noteFixedGoldRed(Canvas&, const AssetSpec&);
void noteFixedGoldBlue(Canvas&, const AssetSpec&);
void longHeadRed(Canvas&, const AssetSpec&);
void longHeadBlue(Canvas&, const AssetSpec&);
void longTailRed(Canvas&, const AssetSpec&);
void longTailBlue(Canvas&, const AssetSpec&);
void longBodyRed(Canvas&, const AssetSpec&);
void longBodyBlue(Canvas&, const AssetSpec&);
// Top long heads are the top-note shield with an extra white ring. The top tail and body use gold
// tones, so they look the same for both sides.
void topLongHeadRed(Canvas&, const AssetSpec&);
void topLongHeadBlue(Canvas&, const AssetSpec&);
void topLongTail(Canvas&, const AssetSpec&);
void topLongBody(Canvas&, const AssetSpec&);
void fixedLongHeadRed(Canvas&, const AssetSpec&);
void fixedLongHeadBlue(Canvas&, const AssetSpec&);
void holdEndLight(Canvas&, const AssetSpec&);
void holdLightJust(Canvas&, const AssetSpec&);
void holdLightGreat(Canvas&, const AssetSpec&);
void holdLightGood(Canvas&, const AssetSpec&);
// Fills its entire rectangle with opaque colour stops, so no part of the image is transparent.
void chainLinkRed(Canvas&, const AssetSpec&);
void chainLinkBlue(Canvas&, const AssetSpec&);
// The flame and rings centre on (64, 62) of the image, and the letters are turned half a turn
// about (64, 124).
void jrMarkRed(Canvas&, const AssetSpec&);
void jrMarkBlue(Canvas&, const AssetSpec&);
void concurrenceMark(Canvas&, const AssetSpec&);

// Music select screen and its settings overlay.
void selectBackground(Canvas&, const AssetSpec&);
void selectTopPanel(Canvas&, const AssetSpec&);
void selectGridPanel(Canvas&, const AssetSpec&);
void selectBestPanel(Canvas&, const AssetSpec&);
void selectMask(Canvas&, const AssetSpec&);
void decideButton(Canvas&, const AssetSpec&);
void settingsButton(Canvas&, const AssetSpec&);
void backButton(Canvas&, const AssetSpec&);
void sortHead(Canvas&, const AssetSpec&);
void sortRow(Canvas&, const AssetSpec&);
void cellFrame(Canvas&, const AssetSpec&);
void cellHighlight(Canvas&, const AssetSpec&);
void cellDifficultyPins(Canvas&, const AssetSpec&);
void cellPlayDataBack(Canvas&, const AssetSpec&);
void clearMarks(Canvas&, const AssetSpec&);
void settingsPanel(Canvas&, const AssetSpec&);
void settingsSwitch(Canvas&, const AssetSpec&);

}  // namespace paint
