// Painters of the result screen. The panel is centred on (359, 607) by the game, so with its size of
// 680 x 960 its top-left corner lands at (19, 127); every mark below is placed for the numbers, texts
// and pictures the result screen draws at fixed screen positions over it.
#include "tools/assetgen/Painters.h"
#include "tools/assetgen/ScreenDecor.h"

namespace paint {

namespace {

constexpr double kLeft = 19, kTop = 127;
// Screen positions the game draws at, turned into panel coordinates.
constexpr double px(double screenX) { return screenX - kLeft; }
constexpr double py(double screenY) { return screenY - kTop; }

void caption(Canvas& c, const char* text, double x, double y) {
  c.text(text, x, y, {.size = 12, .fill = palette::kInk.withAlpha(0.75), .align = Align::Left});
}

}  // namespace

void resultPanel(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  c.panel(0, 0, w, h, 24, palette::kPanel.withAlpha(0.96), rgb(226, 228, 242).withAlpha(0.96), palette::kPanelEdge, 3);
  // Heading band.
  c.roundRectPath(0, 0, w, 84, 24);
  c.fillVertical(0, palette::kNightLight, 84, palette::kNight);
  c.text("RESULT", w / 2, 44, {.size = 44, .fill = palette::kGoldLight, .outline = 2, .outlineColour = palette::kNight});
  c.text("1P", 150, 170, {.size = 64, .fill = palette::kInk.withAlpha(0.85)});
  c.text("VS", w / 2, 170, {.size = 34, .fill = palette::kGoldDark});
  c.text("2P", w - 150, 170, {.size = 64, .fill = palette::kInk.withAlpha(0.85)});
  c.line(40, 240, w - 40, 240, 2, palette::kPanelEdge);
  // Chart information: stage picture (38, 292)-(206, 462), texts from x 250.
  c.roundRect(30, 284, 184, 186, 8, palette::kNight);
  caption(c, "BPM", 250, 296);
  caption(c, "TITLE", 250, 334);
  caption(c, "ARTIST", 250, 372);
  caption(c, "LEVEL", 250, 430);
  for (double y : {326.0, 364.0, 402.0}) c.line(250, y, 430, y, 1, palette::kPanelEdge);
  // Rank mark slot: the mark is stretched into (558, 485)-(638, 565) on screen.
  c.roundRect(px(550), py(477), 96, 96, 12, palette::kNight.withAlpha(0.85));
  c.text("RANK", px(598), py(466), {.size = 13, .fill = palette::kInk.withAlpha(0.75)});
  // Count table: player 1's column centred on screen x 155, player 2's on 563; rows 30 pixels apart.
  static const char* kRows[8] = {"JUST", "GREAT", "GOOD", "MISS", "JR", "MAX COMBO", "SCORE", "RATE"};
  static const Rgba kRowColours[8] = {palette::kJust, palette::kGreat, palette::kGood, palette::kMiss,
                                      palette::kCyan, rgb(255, 160, 60), palette::kInk, palette::kInk};
  c.roundRect(px(60), py(590), 190, 258, 12, palette::kNight.withAlpha(0.88));
  c.roundRect(px(468), py(590), 190, 258, 12, palette::kNight.withAlpha(0.88));
  for (int i = 0; i < 8; ++i) {
    const double y = py(613 + 30 * i);
    c.text(kRows[i], w / 2, y, {.size = 17, .fill = kRowColours[i].mix(palette::kBlack, 0.2), .outline = 1,
                               .outlineColour = palette::kWhite});
  }
  // "/" between the right-aligned count (ends at x 148) and the left-aligned reference (from x 162).
  for (double x : {155.0, 563.0}) {
    for (double y : {733.0, 763.0}) c.text("/", px(x), py(y), {.size = 18, .fill = palette::kWhite.withAlpha(0.8)});
  }
  c.text("TOUCH OR CLICK TO CONTINUE", w / 2, h - 40, {.size = 18, .fill = palette::kInk.withAlpha(0.7)});
}

void resultButtonSet(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  const double half = w / 2;
  c.panel(4, 4, half - 8, h - 8, 14, palette::kBlueLight, palette::kBlue, palette::kWhite, 2);
  c.text("RETRY", half / 2, h / 2, {.size = 24, .outline = 1.5, .outlineColour = palette::kBlueDark});
  c.panel(half + 4, 4, half - 8, h - 8, 14, palette::kGoldLight, palette::kGold, palette::kWhite, 2);
  c.text("SELECT", half * 1.5, h / 2, {.size = 24, .outline = 1.5, .outlineColour = palette::kGoldDark});
}

void resultNextButton(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  c.panel(4, 4, w - 8, h - 8, 16, palette::kGoldLight, palette::kGold, palette::kWhite, 2);
  c.text("NEXT", w / 2 - 10, h / 2, {.size = 26, .outline = 1.5, .outlineColour = palette::kGoldDark});
  decor::arrowHead(c, w - 44, h / 2, 16, palette::kWhite);
}

}  // namespace paint
