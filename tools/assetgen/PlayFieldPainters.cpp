// Painters of the play screen: background and field frame, judge lines and top points, difficulty
// and level labels, the JR gauge, score digits, pop-ups, judgement words, effects and the full-combo band.
#include <cmath>
#include <string>

#include "tools/assetgen/Painters.h"
#include "tools/assetgen/ScreenDecor.h"

namespace paint {

namespace {

// Field geometry in logical pixels (the field image is drawn at the window origin).
constexpr double kWallLeft = 51, kWallRight = 667;
// The dashed middle line splits the field into two halves.
constexpr double kMiddleY = 607.5;
// Player 1's values lie in the lower half and player 2's in the upper half, matching the 1P and 2P
// labels at y 965 and y 250.
constexpr double kJudgeY1 = 1050, kJudgeY2 = 165;
constexpr double kStartY1 = 274, kStartY2 = 941;
constexpr double kTopY1 = 832, kTopY2 = 383;
// X positions of the three top points, shared by both sides.
constexpr double kTopX[3] = {118, 359, 600};

constexpr const char* kDifficultyNames[5] = {"PRACTICE", "BASIC", "MEDIUM", "HARD", "LUNATIC"};

// Sets a 10-on, 8-off dash for this one line and clears it afterwards; otherwise the dash would
// stay on the cairo context and dash every later stroke.
void dashedLine(Canvas& c, double x0, double y, double x1, const Rgba& colour) {
  const double dashes[] = {10, 8};
  cairo_set_dash(c.cr(), dashes, 2, 0);
  c.line(x0, y, x1, y, 1.5, colour);
  cairo_set_dash(c.cr(), nullptr, 0, 0);
}

void judgeLine(Canvas& c, const AssetSpec& spec, bool blue) {
  const SideTones t = sideTones(blue);
  const double w = spec.width, h = spec.height, cy = h / 2;
  // Pill 18 pixels tall with radius 9, inset 4 pixels from each side. Its horizontal gradient is
  // almost transparent at the ends and strongest at the middle.
  c.roundRectPath(4, cy - 9, w - 8, 18, 9);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, t.main.r, t.main.g, t.main.b, 0.1);
  cairo_pattern_add_color_stop_rgba(p, 0.5, t.light.r, t.light.g, t.light.b, 0.75);
  cairo_pattern_add_color_stop_rgba(p, 1, t.main.r, t.main.g, t.main.b, 0.1);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  cairo_pattern_destroy(p);
  c.line(8, cy, w - 8, cy, 2, palette::kWhite.withAlpha(0.8));
  // One target per lane: lanes sit every 85 pixels, symmetric about the line's middle.
  for (int lane = 1; lane <= 7; ++lane) {
    const double x = lane * 85.0;
    c.glow(x, cy, 31, t.main.withAlpha(0.6));
    c.circlePath(x, cy, 25);
    // fillPreserve keeps the circle path so the following stroke outlines the same circle.
    c.fillPreserve(palette::kNight.withAlpha(0.55));
    c.stroke(palette::kWhite, 3);
    c.ring(x, cy, 18, 1.5, t.light);
  }
}

// A diamond with a half-diagonal of 26 around the entry's centre, with a small downward triangle
// just below centre.
void judgeTop(Canvas& c, const AssetSpec& spec, bool blue) {
  const SideTones t = sideTones(blue);
  const double cx = spec.width / 2.0, cy = spec.height / 2.0;
  c.glow(cx, cy, 32, t.main.withAlpha(0.65));
  cairo_move_to(c.cr(), cx, cy - 26);
  cairo_line_to(c.cr(), cx + 26, cy);
  cairo_line_to(c.cr(), cx, cy + 26);
  cairo_line_to(c.cr(), cx - 26, cy);
  cairo_close_path(c.cr());
  c.fillPreserve(palette::kNight.withAlpha(0.55));
  c.stroke(palette::kWhite, 3);
  decor::downTriangle(c, cx, cy + 2, 9, 12, t.light);
}

void gaugeFill(Canvas& c, const AssetSpec& spec, bool blue) {
  const SideTones t = sideTones(blue);
  cairo_rectangle(c.cr(), 0, 0, spec.width, spec.height);
  c.fillVertical(0, t.light, spec.height, t.dark);
  c.line(0, 3, spec.width, 3, 1.5, palette::kWhite.withAlpha(0.7));
}

void scoreDigits(Canvas& c, const AssetSpec& spec, bool blue) {
  const SideTones t = sideTones(blue);
  // The text is 95 % of the tile height, and maxWidth w − 4 keeps a 2-pixel margin on each side of
  // every digit.
  const int w = spec.tileWidth(), h = spec.tileHeight();
  for (int d = 0; d < 10; ++d) {
    c.text(std::string(1, static_cast<char>('0' + d)), d * w + w / 2.0, h / 2.0,
           {.size = h * 0.95, .fill = t.light.withAlpha(0.55), .outline = 2.5,
            .outlineColour = palette::kWhite.withAlpha(0.6), .maxWidth = w - 4.0});
  }
}

void popUp(Canvas& c, const AssetSpec& spec, const char* word, const char* points, const Rgba& colour) {
  const double w = spec.width, h = spec.height;
  // Corner radius h / 2 − 2 on a plate h − 4 tall makes the ends fully round. Its fill runs from
  // 30 % towards white to 30 % towards black of the given colour.
  c.panel(2, 2, w - 4, h - 4, h / 2 - 2, colour.mix(palette::kWhite, 0.3), colour.mix(palette::kBlack, 0.3),
          palette::kWhite, 2);
  c.text(word, 18, h / 2, {.size = 20, .align = Align::Left, .outline = 2, .outlineColour = colour.mix(palette::kBlack, 0.6)});
  c.text(points, w - 16, h / 2, {.size = 24, .fill = palette::kGoldLight, .align = Align::Right, .outline = 2,
                                 .outlineColour = palette::kBlack.withAlpha(0.7)});
}

void judgeWord(Canvas& c, const AssetSpec& spec, const char* word, const Rgba& colour, bool light) {
  const double w = spec.width, h = spec.height;
  // The light variant adds a glow and draws the word in white; both variants outline the word in
  // the colour taken 65 % towards black.
  if (light) c.glow(w / 2, h / 2, w / 2, palette::kWhite.withAlpha(0.7));
  c.text(word, w / 2, h / 2, {.size = h * 0.95, .fill = light ? palette::kWhite : colour, .outline = 2,
                              .outlineColour = colour.mix(palette::kBlack, 0.65), .maxWidth = w - 2});
}

// Layers are drawn outside in, each over the last: a glow to the edge, rings at 72 % and 50 % of
// the half-width, an eight-point star, then a bright core at 35 %.
void hitEffect(Canvas& c, const AssetSpec& spec, bool blue) {
  const SideTones t = sideTones(blue);
  const double cx = spec.width / 2.0, cy = spec.height / 2.0;
  c.glow(cx, cy, cx, t.main.withAlpha(0.7));
  c.ring(cx, cy, cx * 0.72, 5, t.light.withAlpha(0.9));
  c.ring(cx, cy, cx * 0.5, 2, palette::kWhite.withAlpha(0.9));
  decor::star(c, cx, cy, cx * 0.95, cx * 0.18, 8, 0.2, palette::kWhite.withAlpha(0.55));
  c.glow(cx, cy, cx * 0.35, palette::kWhite);
}

void wallFlash(Canvas& c, const AssetSpec& spec, bool blue, bool left) {
  const SideTones t = sideTones(blue);
  const double w = spec.width, h = spec.height;
  // The flash grows out of the wall: brightest on the wall side (x 0 for the left wall).
  const double wallX = left ? 0 : w;
  cairo_save(c.cr());
  cairo_translate(c.cr(), wallX, h / 2);
  // Scaling x by w / (h / 2) stretches the circle of radius h / 2 into an ellipse that reaches w
  // from the wall. For example, w 60 and h 400 give a scale of 0.3. The radial fill happens inside
  // this transform, so the gradient is stretched with it.
  cairo_scale(c.cr(), w / (h / 2), 1.0);
  c.circlePath(0, 0, h / 2);
  c.fillRadial(0, 0, 0, palette::kWhite, h / 2, t.main.withAlpha(0));
  cairo_restore(c.cr());
  // Drawn after the restore, so this 6-pixel wall line is not scaled.
  c.line(wallX, 6, wallX, h - 6, 6, t.light);
}

void fullComboBand(Canvas& c, const AssetSpec& spec, bool blue) {
  const SideTones t = sideTones(blue);
  const double w = spec.width, h = spec.height;
  // Vertical gradient in the side colour, transparent at the top and bottom and 55 % opaque at the
  // middle.
  cairo_rectangle(c.cr(), 0, 0, w, h);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, t.main.r, t.main.g, t.main.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, t.main.r, t.main.g, t.main.b, 0.55);
  cairo_pattern_add_color_stop_rgba(p, 1, t.main.r, t.main.g, t.main.b, 0);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  cairo_pattern_destroy(p);
  c.glow(w / 2, h / 2, w * 0.45, palette::kGold.withAlpha(0.35));
  c.line(0, h / 2 - 46, w, h / 2 - 46, 3, palette::kGoldLight.withAlpha(0.9));
  c.line(0, h / 2 + 46, w, h / 2 + 46, 3, palette::kGoldLight.withAlpha(0.9));
  c.text("FULL COMBO", w / 2, h / 2, {.size = 70, .fill = palette::kGoldLight, .outline = 4,
                                      .outlineColour = t.dark});
}

// The field shared by both sides: colour-neutral, so it serves whichever side is red this play.
void field(Canvas& c, double w, double h, bool withMarks) {
  decor::nightSky(c, w, h);
  decor::stars(c, 0, 0, w, h, 70, 3);
  c.roundRectPath(kWallLeft, 58, kWallRight - kWallLeft, h - 116, 10);
  // Both stops use the same colour, so this is a flat 85 % fill of the field rectangle, from y 58
  // to h − 58 between the walls.
  c.fillVertical(58, palette::kField.withAlpha(0.85), h - 58, palette::kField.withAlpha(0.85));
  // playBackground stops here and keeps only the sky, stars and field plate.
  if (!withMarks) return;
  // Soft glows towards each side's judge line; the middle stays dark.
  c.glow(359, kJudgeY1, 330, palette::kWhite.withAlpha(0.07));
  c.glow(359, kJudgeY2, 330, palette::kWhite.withAlpha(0.07));
  dashedLine(c, kWallLeft + 6, kMiddleY, kWallRight - 6, palette::kWhite.withAlpha(0.35));
  dashedLine(c, kWallLeft + 6, kStartY1, kWallRight - 6, palette::kWhite.withAlpha(0.12));
  dashedLine(c, kWallLeft + 6, kStartY2, kWallRight - 6, palette::kWhite.withAlpha(0.12));
  // Faint guides run from 36 pixels past each top point to 40 pixels short of its side's judge
  // line, mirrored for the two sides.
  for (double x : kTopX) {
    c.line(x, kTopY1 + 36, x, kJudgeY1 - 40, 1, palette::kWhite.withAlpha(0.08));
    c.line(x, kTopY2 - 36, x, kJudgeY2 + 40, 1, palette::kWhite.withAlpha(0.08));
  }
  // The walls that notes bounce off.
  for (double x : {kWallLeft, kWallRight}) {
    // A wide faint stroke under a narrow brighter one gives each wall a glow. Both span y 200 to
    // 1015, whatever the image height.
    c.line(x, 200, x, 1015, 8, palette::kWhite.withAlpha(0.12));
    c.line(x, 200, x, 1015, 3, palette::kWhite.withAlpha(0.6));
    // Ticks at 249 plus steps of 89.6: 249 + 8 × 89.6 = 965.8 ≤ 966, so nine ticks per wall.
    for (double y = 249; y <= 966; y += 89.6) c.line(x - 6, y, x + 6, y, 2, palette::kWhite.withAlpha(0.45));
  }
}

}  // namespace

void playBackground(Canvas& c, const AssetSpec& spec) { field(c, spec.width, spec.height, false); }

void playFrame(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  // The field with its marks goes first; every plate and label below is painted over it.
  field(c, w, h, true);
  // Header: a light plate for the title (drawn at y 26 in dark grey) and a slot for the difficulty label.
  c.panel(8, 10, w - 16, 46, 12, palette::kNightLight, palette::kNight, palette::kWhite.withAlpha(0.4), 1.5);
  c.text("VOSTEL KARN", 24, 33, {.size = 20, .fill = palette::kWhite, .align = Align::Left});
  // The light plate spans x 222 to 498 and the dark slot spans x 561 to 699.
  c.panel(222, 18, 276, 32, 8, palette::kPanel, rgb(220, 222, 235), palette::kPanelEdge, 1);
  c.panel(561, 18, 138, 33, 6, palette::kNight, palette::kNight, palette::kWhite.withAlpha(0.3), 1);
  // Side labels and gauge captions.
  c.text("2P", 30, 250, {.size = 20, .fill = palette::kWhite.withAlpha(0.7)});
  c.text("1P", 30, 965, {.size = 20, .fill = palette::kWhite.withAlpha(0.7)});
  // One JR caption per side: the one in the lower half belongs to 1P, the one in the upper half to
  // 2P.
  c.text("JR", 132, 892, {.size = 16, .fill = palette::kCyan, .outline = 1.5, .outlineColour = palette::kNight});
  c.text("JR", 586, 323, {.size = 16, .fill = palette::kCyan, .outline = 1.5, .outlineColour = palette::kNight});
  // Footer plate.
  c.panel(8, h - 52, w - 16, 44, 12, palette::kNightLight, palette::kNight, palette::kWhite.withAlpha(0.4), 1.5);
  c.text("TOUCH THE NOTES ON THE LINE  /  FLICK A GOLD JUST TO THROW A JR", w / 2, h - 30,
         {.size = 14, .fill = palette::kWhite.withAlpha(0.7), .bold = false});
}

void judgeLineRed(Canvas& c, const AssetSpec& s) { judgeLine(c, s, false); }
void judgeLineBlue(Canvas& c, const AssetSpec& s) { judgeLine(c, s, true); }
void judgeTopRed(Canvas& c, const AssetSpec& s) { judgeTop(c, s, false); }
void judgeTopBlue(Canvas& c, const AssetSpec& s) { judgeTop(c, s, true); }

// Five labels, one per tile row, in the order of kDifficultyNames; the same index picks the colour
// from kDifficulty.
void playDifficultyLabels(Canvas& c, const AssetSpec& spec) {
  const int w = spec.tileWidth(), h = spec.tileHeight();
  for (int i = 0; i < 5; ++i) {
    const Rgba colour = palette::kDifficulty[i];
    c.panel(1, i * h + 1, w - 2, h - 2, h / 2.0 - 1, colour.mix(palette::kWhite, 0.25), colour.mix(palette::kBlack, 0.3),
            palette::kWhite.withAlpha(0.8), 1);
    c.text(kDifficultyNames[i], w / 2.0, i * h + h / 2.0, {.size = h * 0.72, .outline = 1.2,
                                                            .outlineColour = colour.mix(palette::kBlack, 0.6)});
  }
}

void levelNumbers(Canvas& c, const AssetSpec& spec) {
  // Level numbers are drawn on a 12-pixel pitch: each glyph keeps to the middle 12 pixels of its tile.
  const int w = spec.tileWidth(), h = spec.tileHeight();
  // The row indexes kDifficulty, which has five entries, so tilesDown must be at most 5.
  for (int row = 0; row < spec.tilesDown; ++row) {
    const Rgba colour = palette::kDifficulty[row];
    for (int g = 0; g < spec.tilesAcross; ++g) {
      const double cx = g * w + w / 2.0, cy = row * h + h / 2.0;
      // Columns 0 to 9 get digit glyphs and column 10 gets a gold star instead.
      if (g == 10) {
        decor::star(c, cx, cy, 8, 3.5, 5, 0, palette::kGold);
        continue;
      }
      c.text(std::string(1, static_cast<char>('0' + g)), cx, cy,
             {.size = h * 0.98, .fill = colour.mix(palette::kWhite, 0.15), .outline = 1.5,
              .outlineColour = colour.mix(palette::kBlack, 0.65), .maxWidth = 11});
    }
  }
}

// The same five names as playDifficultyLabels, in white on flat coloured bars the full tile width.
void levelKindLabels(Canvas& c, const AssetSpec& spec) {
  const int w = spec.tileWidth(), h = spec.tileHeight();
  for (int i = 0; i < 5; ++i) {
    const Rgba colour = palette::kDifficulty[i];
    c.roundRect(0, i * h + 1, w, h - 2, 3, colour);
    c.text(kDifficultyNames[i], w / 2.0, i * h + h / 2.0, {.size = h * 0.85, .fill = palette::kWhite});
  }
}

void jrGaugeFrame(Canvas& c, const AssetSpec& spec) {
  // Five segments of 74 x 16 start 14 pixels in and 10 down.
  const double w = spec.width, h = spec.height;
  c.panel(1, 1, w - 2, h - 2, 9, palette::kNightLight, palette::kNight, palette::kCyan.withAlpha(0.8), 2);
  for (int i = 0; i < 5; ++i) {
    // Each dark segment background spans x 13 + 78i to 89 + 78i, a pixel wider than its segment on
    // each side. For example, i = 1 gives 91 to 167, with its divider at x 90.
    c.roundRect(14 + i * 78 - 1, 9, 76, 18, 3, palette::kBlack.withAlpha(0.6));
    if (i > 0) c.line(14 + i * 78 - 2, 6, 14 + i * 78 - 2, h - 6, 1, palette::kCyan.withAlpha(0.5));
  }
}

void jrGaugeFillRed(Canvas& c, const AssetSpec& s) { gaugeFill(c, s, false); }
void jrGaugeFillBlue(Canvas& c, const AssetSpec& s) { gaugeFill(c, s, true); }

void jrGaugeLight(Canvas& c, const AssetSpec& spec) {
  cairo_rectangle(c.cr(), 0, 0, spec.width, spec.height);
  // Whole-entry gradient from near-white at the top to faint cyan at the bottom.
  c.fillVertical(0, palette::kWhite.withAlpha(0.85), spec.height, palette::kCyan.withAlpha(0.15));
}

void scoreDigitsRed(Canvas& c, const AssetSpec& s) { scoreDigits(c, s, false); }
void scoreDigitsBlue(Canvas& c, const AssetSpec& s) { scoreDigits(c, s, true); }

// Each pop-up passes its caption, its points text and a base colour, from which popUp derives the
// plate and outline shades.
void popUpJrBonus(Canvas& c, const AssetSpec& s) { popUp(c, s, "JR BONUS", "+10", palette::kCyan.mix(palette::kBlue, 0.4)); }
void popUpJrDamage(Canvas& c, const AssetSpec& s) { popUp(c, s, "JR DAMAGE", "-10", rgb(120, 40, 160)); }
void popUpFullComboBonus(Canvas& c, const AssetSpec& s) { popUp(c, s, "NO MISS", "+50", palette::kGoldDark); }
void popUpMiss1Bonus(Canvas& c, const AssetSpec& s) { popUp(c, s, "1 MISS", "+25", rgb(40, 150, 90)); }
void popUpMiss2Bonus(Canvas& c, const AssetSpec& s) { popUp(c, s, "2 MISS", "+10", rgb(60, 110, 170)); }

// Only JUST has a light variant; the other words come in their judge colours alone.
void judgeWordJust(Canvas& c, const AssetSpec& s) { judgeWord(c, s, "JUST", palette::kJust, false); }
void judgeWordJustLight(Canvas& c, const AssetSpec& s) { judgeWord(c, s, "JUST", palette::kJust, true); }
void judgeWordGreat(Canvas& c, const AssetSpec& s) { judgeWord(c, s, "GREAT", palette::kGreat, false); }
void judgeWordGood(Canvas& c, const AssetSpec& s) { judgeWord(c, s, "GOOD", palette::kGood, false); }
void judgeWordMiss(Canvas& c, const AssetSpec& s) { judgeWord(c, s, "MISS", palette::kMiss, false); }

void hitEffectRed(Canvas& c, const AssetSpec& s) { hitEffect(c, s, false); }
void hitEffectBlue(Canvas& c, const AssetSpec& s) { hitEffect(c, s, true); }
// The booleans are side first (blue) and wall second (left).
void wallFlashRedLeft(Canvas& c, const AssetSpec& s) { wallFlash(c, s, false, true); }
void wallFlashRedRight(Canvas& c, const AssetSpec& s) { wallFlash(c, s, false, false); }
void wallFlashBlueLeft(Canvas& c, const AssetSpec& s) { wallFlash(c, s, true, true); }
void wallFlashBlueRight(Canvas& c, const AssetSpec& s) { wallFlash(c, s, true, false); }
void fullComboBandRed(Canvas& c, const AssetSpec& s) { fullComboBand(c, s, false); }
void fullComboBandBlue(Canvas& c, const AssetSpec& s) { fullComboBand(c, s, true); }

}  // namespace paint
