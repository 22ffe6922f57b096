// Painters of the shell's images: rank marks, glyph numbers, the error dialog, the default stage
// picture, the touch mark, the title screen and the network screen.
#include <cmath>
#include <string>

#include "tools/assetgen/Painters.h"
#include "tools/assetgen/ScreenDecor.h"

namespace paint {

namespace {

// Glyph rows of the glyph sheet: JUST, GREAT, GOOD, MISS, JR, combo, score, rates, spare, left-aligned.
constexpr Rgba kGlyphRowColours[10] = {palette::kJust,  palette::kGreat, palette::kGood,      palette::kMiss,
                                       palette::kCyan,  rgb(255, 160, 60), palette::kWhite,  palette::kWhite,
                                       palette::kBlueLight, rgb(230, 230, 240)};
// Tile 10 is the decimal point and 13 the closing sign of a rate; 11 and 12 complete the row.
constexpr const char* kGlyphExtras[4] = {".", ",", "/", "%"};

// Maps a tile index to its character: 0 to 9 give digits and 10 to 13 the kGlyphExtras entries, so
// glyph 13 yields "%".
std::string glyphText(int glyph) {
  if (glyph < 10) return std::string(1, static_cast<char>('0' + glyph));
  return kGlyphExtras[glyph - 10];
}

}  // namespace

// Lays out six tiles left to right, one per kMarks entry. Each panel is inset 3 px in its tile,
// with colours mixed 35 percent toward white for the top and 25 percent toward black for the
// bottom.
void rankMarks(Canvas& c, const AssetSpec& spec) {
  static const char* kMarks[6] = {"SS", "S", "A", "B", "C", "D"};
  static const Rgba kColours[6] = {palette::kGold, palette::kGoldLight, palette::kGreat, palette::kBlueLight,
                                   palette::kGood, palette::kMiss};
  const int w = spec.tileWidth(), h = spec.tileHeight();
  for (int i = 0; i < 6; ++i) {
    const double x = i * w;
    c.panel(x + 3, 3, w - 6, h - 6, 12, kColours[i].mix(palette::kWhite, 0.35), kColours[i].mix(palette::kBlack, 0.25),
            palette::kWhite, 2.5);
    TextStyle style{.size = i == 0 ? 34.0 : 40.0, .fill = palette::kWhite, .outline = 3,
                    .outlineColour = kColours[i].mix(palette::kBlack, 0.6), .maxWidth = w - 12.0};
    c.text(kMarks[i], x + w / 2.0, h / 2.0, style);
  }
}

// The row picks the colour and the column picks the glyph, so tilesAcross stays within the 14
// glyphs of glyphText and tilesDown within the 10 colours.
void glyphNumbers(Canvas& c, const AssetSpec& spec) {
  const int w = spec.tileWidth(), h = spec.tileHeight();
  for (int row = 0; row < spec.tilesDown; ++row) {
    for (int g = 0; g < spec.tilesAcross; ++g) {
      // Each glyph is sized to 92 percent of the tile height and centred in its tile; a 40 px tile
      // gives size 36.8, centred at y = row * 40 + 20.
      TextStyle style{.size = h * 0.92, .fill = kGlyphRowColours[row], .outline = 2.5,
                      .outlineColour = rgb(20, 20, 40), .maxWidth = w - 6.0};
      c.text(glyphText(g), g * w + w / 2.0, row * h + h / 2.0, style);
    }
  }
}

void errorDialog(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  c.panel(2, 2, w - 4, h - 4, 14, palette::kPanel, rgb(226, 228, 238), palette::kRedDark, 3);
  // The heading band is the top 38 px, and the gradient runs from y 2 to 40, so it covers exactly
  // that band.
  c.roundRectPath(2, 2, w - 4, 38, 14);
  c.fillVertical(2, palette::kRed, 40, palette::kRedDark);
  c.text("ERROR", 22, 21, {.size = 20, .align = Align::Left});
  c.text("Press any key", w - 20, h - 18, {.size = 13, .fill = palette::kInk.withAlpha(0.7), .bold = false,
                                            .align = Align::Right});
}

void defaultMusicPicture(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  decor::nightSky(c, w, h);
  // The bars stand on y 0.82h, span the middle 80 percent of the width and reach at most 0.4h
  // high. The glow and note come after them, so they stay on top.
  decor::equaliser(c, w * 0.1, h * 0.82, w * 0.8, h * 0.4, 12, palette::kCyan.withAlpha(0.55));
  c.glow(w / 2, h * 0.42, w * 0.32, palette::kGold.withAlpha(0.55));
  decor::musicNote(c, w / 2, h * 0.42, h * 0.36, palette::kWhite);
  c.text("NO IMAGE", w / 2, h * 0.9, {.size = h * 0.07, .fill = palette::kWhite.withAlpha(0.8)});
}

void touchMark(Canvas& c, const AssetSpec& spec) {
  const double cx = spec.width / 2.0, cy = spec.height / 2.0;
  // All radii are fractions of half the width, so the outer glow reaches the left and right edges;
  // width 128 gives rings of about 39.7 and 51.2.
  c.glow(cx, cy, cx, palette::kCyan.withAlpha(0.5));
  c.ring(cx, cy, cx * 0.62, 3, palette::kWhite.withAlpha(0.95));
  c.ring(cx, cy, cx * 0.8, 1.5, palette::kCyan.withAlpha(0.8));
  c.glow(cx, cy, cx * 0.25, palette::kWhite);
}

void titleBackground(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  // Light sky at the top keeps the dark version line readable; the night falls towards the buttons.
  cairo_rectangle(c.cr(), 0, 0, w, h);
  // The gradient runs down the full height: pale at the top, still light at 18 percent, dark by
  // half-way and near-black at the bottom.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0.0, 0.93, 0.94, 0.99);
  cairo_pattern_add_color_stop_rgb(p, 0.18, 0.78, 0.80, 0.95);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.20, 0.18, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 1.0, 0.04, 0.05, 0.14);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  cairo_pattern_destroy(p);
  // Stars fill only the lower 65 percent, from y 0.35h down, which leaves the light top clear;
  // seed 7 fixes their layout.
  decor::stars(c, 0, h * 0.35, w, h * 0.65, 140, 7);
  // Two swooshes: the red side from the left, the blue side from the right.
  decor::swoosh(c, -40, h * 0.40, w + 40, h * 0.25, 36, palette::kRed.withAlpha(0.75));
  // Both swooshes end 40 px outside the image, so their tapered tips fall off the edge. The blue
  // one runs right to left, with each end 0.07h lower than the red one's matching end.
  decor::swoosh(c, w + 40, h * 0.47, -40, h * 0.32, 36, palette::kBlue.withAlpha(0.75));
  c.glow(w / 2, h * 0.33, 220, palette::kGold.withAlpha(0.35));
  const TextStyle logo{.size = 96, .fill = palette::kWhite, .outline = 6, .outlineColour = palette::kNightLight};
  c.text("VOSTEL", w / 2, h * 0.29, logo);
  c.text("KARN", w / 2, h * 0.37, logo);
  c.text("TOUCH RHYTHM BATTLE", w / 2, h * 0.43, {.size = 24, .fill = palette::kGoldLight, .outline = 2,
                                                  .outlineColour = palette::kNight});
  c.text("赤と青、二人で奏でるリズムバトル", w / 2, h * 0.47, {.size = 20, .fill = palette::kWhite.withAlpha(0.9),
                                                             .bold = false});
  // The frame behind the five mode buttons (195, 800) to (525, 1120).
  c.panel(180, 784, 360, 352, 18, palette::kNight.withAlpha(0.55), palette::kNight.withAlpha(0.75),
          palette::kWhite.withAlpha(0.35), 2);
  // The frame above spans (180, 784) to (540, 1136), 15 px wider than the button area at each
  // side, and this caption sits 34 px below it.
  c.text("TOUCH A BUTTON TWICE TO START", w / 2, 1170, {.size = 16, .fill = palette::kWhite.withAlpha(0.75),
                                                        .bold = false});
}

void titleButtons(Canvas& c, const AssetSpec& spec) {
  static const char* kLabels[5] = {"FREE PLAY", "BATTLE ONLINE", "TOUCH TEST", "RANKING", "EXIT"};
  static const char* kSubLabels[5] = {"曲を選んで遊ぶ", "準備中", "タッチパネルの確認", "準備中", "ゲームを終了"};
  const int w = spec.tileWidth(), h = spec.tileHeight();
  for (int i = 0; i < spec.tilesDown; ++i) {
    const double y = i * h;
    // Row 4 takes its own tones before the even-row test. That leaves sideTones for rows 0 and 2,
    // with true only for row 2, while rows 1 and 3 get the grey tones.
    const bool available = i % 2 == 0;
    const SideTones t = i == 4 ? SideTones{palette::kMiss, rgb(90, 90, 110), rgb(40, 40, 60)}
                               : available ? sideTones(i == 2) : SideTones{rgb(120, 120, 150), rgb(70, 70, 100),
                                                                           rgb(40, 40, 60)};
    // Each panel is inset 6 px at the sides and 5 px at top and bottom. The label sits at 42
    // percent of the tile height and the sub-label at 76 percent.
    c.panel(6, y + 5, w - 12, h - 10, 14, t.light, t.dark, palette::kWhite.withAlpha(0.8), 2);
    c.text(kLabels[i], w / 2.0, y + h * 0.42, {.size = 24, .fill = palette::kWhite, .outline = 2,
                                               .outlineColour = t.dark});
    c.text(kSubLabels[i], w / 2.0, y + h * 0.76, {.size = 12, .fill = palette::kWhite.withAlpha(0.85),
                                                  .bold = false});
  }
}

void titleButtonHighlight(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  c.roundRectPath(3, 3, w - 6, h - 6, 15);
  c.fillPreserve(palette::kGold.withAlpha(0.22));
  c.stroke(palette::kGold, 5);
  c.roundRectPath(9, 9, w - 18, h - 18, 11);
  c.stroke(palette::kWhite.withAlpha(0.9), 1.5);
  // The two arrows point toward the middle, with their tips 12 px in from bases at x 26 and w -
  // 26.
  decor::arrowHead(c, 26, h / 2, 12, palette::kGold);
  decor::arrowHead(c, w - 26, h / 2, -12, palette::kGold);
}

void networkBackground(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  decor::nightSky(c, w, h);
  decor::stars(c, 0, 0, w, h, 90, 11);
  // Keep the text area of the top-left plain and dark; decorate the lower half.
  c.glow(w / 2, h * 0.72, 300, palette::kBlue.withAlpha(0.25));
  // The globe shares its centre with the 300 px glow drawn just before it, so the glow reaches 110
  // px beyond the 190 px globe.
  decor::networkGlobe(c, w / 2, h * 0.72, 190);
  c.text("NETWORK", w / 2, h * 0.9, {.size = 40, .fill = palette::kWhite.withAlpha(0.8), .outline = 2,
                                     .outlineColour = palette::kNight});
  c.text("←→: HOST / GUEST   ↑↓: 選択   Enter: 決定   Esc: 戻る", w / 2, h * 0.95,
         {.size = 16, .fill = palette::kWhite.withAlpha(0.7), .bold = false});
}

}  // namespace paint
