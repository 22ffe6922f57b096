// Painters of the music select screen: the composed background (back, top panel at (0, 0), grid panel
// at (10, 280)), the best-results panel at (10, 1030), its buttons, the 200 x 200 chart cells and the
// settings overlay at (35, 155). Texts the game draws over them are dark grey, so panels are light.
#include <cmath>

#include "tools/assetgen/Painters.h"
#include "tools/assetgen/ScreenDecor.h"

namespace paint {

namespace {

constexpr const char* kDifficultyNames[5] = {"PRACTICE", "BASIC", "MEDIUM", "HARD", "LUNATIC"};

void label(Canvas& c, const char* text, double x, double y) {
  c.text(text, x, y, {.size = 11, .fill = palette::kBlue.mix(palette::kBlack, 0.3), .align = Align::Left});
}

void lightPanel(Canvas& c, double x, double y, double w, double h) {
  c.panel(x, y, w, h, 16, palette::kPanel.withAlpha(0.97), rgb(228, 230, 242).withAlpha(0.97), palette::kPanelEdge, 2);
}

void button(Canvas& c, const AssetSpec& spec, const SideTones& t, const char* text, const char* sub) {
  const double w = spec.width, h = spec.height;
  c.panel(3, 3, w - 6, h - 6, std::min(16.0, h / 3), t.light, t.dark, palette::kWhite, 2.5);
  c.text(text, w / 2, sub ? h * 0.42 : h / 2, {.size = std::min(h * 0.34, 30.0), .outline = 1.5,
                                                .outlineColour = t.dark, .maxWidth = w - 14});
  if (sub) c.text(sub, w / 2, h * 0.74, {.size = h * 0.14, .fill = palette::kWhite.withAlpha(0.9), .bold = false});
}

}  // namespace

void selectBackground(Canvas& c, const AssetSpec& spec) {
  decor::nightSky(c, spec.width, spec.height);
  decor::stars(c, 0, 0, spec.width, spec.height, 110, 5);
  decor::swoosh(c, -40, 1000, spec.width + 40, 820, 40, palette::kRed.withAlpha(0.35));
  decor::swoosh(c, spec.width + 40, 1040, -40, 900, 40, palette::kBlue.withAlpha(0.35));
}

void selectTopPanel(Canvas& c, const AssetSpec&) {
  // Stage picture at (15, 35)-(250, 270); texts from x 285 at y 57, 95, 132, 169; level label at
  // (285, 245); the decide button stands at (525, 185) and the back button at (662, 4).
  c.panel(6, 6, 708, 270, 18, palette::kNightLight, palette::kNight, palette::kWhite.withAlpha(0.45), 2);
  c.text("MUSIC SELECT", 20, 19, {.size = 16, .fill = palette::kGoldLight, .align = Align::Left});
  c.roundRect(11, 31, 243, 243, 8, palette::kBlack);
  lightPanel(c, 268, 30, 247, 240);
  label(c, "BPM", 285, 46);
  label(c, "TITLE", 285, 84);
  label(c, "ARTIST", 285, 121);
  label(c, "CHART", 285, 158);
  for (double y : {77.0, 114.0, 151.0, 188.0}) c.line(285, y, 500, y, 1, palette::kPanelEdge);
  label(c, "LEVEL", 420, 228);
  const TextStyle hint{.size = 13, .fill = palette::kWhite.withAlpha(0.75), .bold = false, .align = Align::Left};
  c.text("↑↓  並び替え", 532, 80, hint);
  c.text("S  設定", 532, 104, hint);
  c.text("Esc  タイトルへ", 532, 128, hint);
}

void selectGridPanel(Canvas& c, const AssetSpec& spec) {
  // Drawn at (10, 280): the grid of cells lies from screen y 420 to 1019, x 20 to 699; the sort list at
  // screen (570, 295).
  const double w = spec.width, h = spec.height;
  c.panel(0, 0, w, h, 18, palette::kNightLight.withAlpha(0.9), palette::kNight.withAlpha(0.9),
          palette::kWhite.withAlpha(0.4), 2);
  c.text("SONGS", 24, 40, {.size = 30, .fill = palette::kWhite, .align = Align::Left, .outline = 1.5,
                           .outlineColour = palette::kBlue});
  c.text("タップで選択 / もう一度タップで難易度を切り替え", 24, 84,
         {.size = 15, .fill = palette::kWhite.withAlpha(0.75), .bold = false, .align = Align::Left});
  c.text("SORT", 552, 33, {.size = 14, .fill = palette::kGoldLight, .align = Align::Right});
  c.roundRect(6, 134, w - 12, 610, 10, palette::kBlack.withAlpha(0.35));
}

void selectBestPanel(Canvas& c, const AssetSpec& spec) {
  // Drawn at (10, 1030). The game draws the best results centred on screen x 293 at y 1117, 1137,
  // 1157 and 1200, their dates from x 475, the rank mark at (277, 1236); the settings button sits at (29, 1092).
  const double w = spec.width, h = spec.height;
  lightPanel(c, 0, 0, w, h);
  c.text("YOUR BEST", 20, 30, {.size = 22, .fill = palette::kBlue.mix(palette::kBlack, 0.2), .align = Align::Left});
  c.line(20, 52, w - 20, 52, 1.5, palette::kPanelEdge);
  static const char* kRows[4] = {"SCORE", "MISS", "RATE", "PLAYS"};
  static const double kRowY[4] = {1117, 1137, 1157, 1200};
  for (int i = 0; i < 4; ++i) {
    c.text(kRows[i], 170, kRowY[i] - 1030 + 7, {.size = 13, .fill = palette::kInk, .align = Align::Left});
    c.text("LAST", 420, kRowY[i] - 1030 + 7, {.size = 11, .fill = palette::kInk.withAlpha(0.6), .bold = false,
                                               .align = Align::Left});
  }
  c.text("RANK", 170, 1236 - 1030 + 13, {.size = 13, .fill = palette::kInk, .align = Align::Left});
  c.roundRect(274 - 10 - 3, 1236 - 1030 - 3, 36, 32, 5, palette::kNight.withAlpha(0.85));
  c.roundRect(293 - 10 - 55, 1110 - 1030, 130, 64, 6, palette::kNight.withAlpha(0.85));
  c.roundRect(293 - 10 - 55, 1196 - 1030, 130, 20, 6, palette::kNight.withAlpha(0.85));
}

void selectMask(Canvas& c, const AssetSpec& spec) {
  // A mask: white where the chart grid shows, black elsewhere.
  cairo_rectangle(c.cr(), 0, 0, spec.width, spec.height);
  c.fill(palette::kBlack);
  cairo_rectangle(c.cr(), 20, 420, 680, 600);
  c.fill(palette::kWhite);
}

void decideButton(Canvas& c, const AssetSpec& s) { button(c, s, goldTones(), "START", "この曲で遊ぶ"); }
void settingsButton(Canvas& c, const AssetSpec& s) {
  button(c, s, SideTones{rgb(150, 150, 180), rgb(100, 100, 140), rgb(60, 60, 100)}, "SETTING", "設定");
}

void backButton(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  c.panel(2, 2, w - 4, h - 4, 12, palette::kRedLight, palette::kRedDark, palette::kWhite, 2);
  decor::arrowHead(c, w * 0.5, h * 0.42, -16, palette::kWhite);
  c.roundRect(w * 0.48, h * 0.42 - 4, w * 0.28, 8, 3, palette::kWhite);
  c.text("BACK", w / 2, h * 0.8, {.size = 10, .fill = palette::kWhite});
}

void sortHead(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  c.panel(1, 1, w - 2, h - 2, 6, palette::kPanel, rgb(215, 218, 232), palette::kPanelEdge, 1.5);
  decor::downTriangle(c, w - 10, h / 2, 5, 8, palette::kBlue);
}

void sortRow(Canvas& c, const AssetSpec& spec) {
  cairo_rectangle(c.cr(), 0, 0, spec.width, spec.height);
  c.fillVertical(0, palette::kWhite, spec.height, rgb(232, 234, 244));
  cairo_rectangle(c.cr(), 0.5, 0.5, spec.width - 1, spec.height - 1);
  c.stroke(palette::kPanelEdge, 1);
}

void cellFrame(Canvas& c, const AssetSpec& spec) {
  // Stage picture (56, 49)-(136, 129), pin at (47, 37), level centred on x 33 from y 105, title and
  // artist centred on x 96 at y 144 and 158, clear mark at (18, 43), rank at (139, 97).
  const double w = spec.width, h = spec.height;
  lightPanel(c, 8, 8, w - 16, h - 16);
  c.roundRect(53, 46, 86, 86, 5, palette::kNight);
  c.text("Lv", 33, 94, {.size = 11, .fill = palette::kInk.withAlpha(0.7)});
  c.line(22, 140, w - 22, 140, 1, palette::kPanelEdge);
  c.line(22, 172, w - 22, 172, 1, palette::kPanelEdge);
}

void cellHighlight(Canvas& c, const AssetSpec& spec) {
  const double w = spec.width, h = spec.height;
  c.roundRectPath(1, 1, w - 2, h - 2, 20);
  c.fillPreserve(palette::kGold.withAlpha(0.35));
  c.stroke(palette::kGold, 6);
}

void cellDifficultyPins(Canvas& c, const AssetSpec& spec) {
  const int w = spec.tileWidth(), h = spec.tileHeight();
  for (int i = 0; i < 5; ++i) {
    const Rgba colour = palette::kDifficulty[i];
    const double y = i * h;
    // A ribbon: wide top edge, notched ends, a little shadow below.
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 2, y + 3);
    cairo_line_to(cr, w - 2, y + 3);
    cairo_line_to(cr, w - 10, y + h / 2.0);
    cairo_line_to(cr, w - 2, y + h - 6);
    cairo_line_to(cr, 2, y + h - 6);
    cairo_line_to(cr, 10, y + h / 2.0);
    cairo_close_path(cr);
    c.fillPreserve(colour);
    c.stroke(palette::kWhite, 1.5);
    c.text(kDifficultyNames[i], w / 2.0, y + h / 2.0 - 1.5, {.size = 12, .outline = 1,
                                                              .outlineColour = colour.mix(palette::kBlack, 0.6)});
  }
}

void cellPlayDataBack(Canvas& c, const AssetSpec& spec) {
  lightPanel(c, 0, 0, spec.width, spec.height);
  label(c, "BEST", 10, spec.height / 2.0);
}

void clearMarks(Canvas& c, const AssetSpec& spec) {
  const int s = spec.tileWidth();
  const double r = s / 2.0;
  // Tiles 0 to 4: a no-miss star turning one step a frame.
  for (int i = 0; i < 5; ++i) {
    const double cy = i * s + r;
    c.glow(r, cy, r, palette::kGold.withAlpha(0.6));
    decor::star(c, r, cy, r - 1, r * 0.42, 5, i * (2 * M_PI / 25), palette::kGoldLight);
  }
  const Rgba marks[3] = {palette::kBlueLight, palette::kGood, palette::kMiss};  // 2 misses, 1 miss, cleared
  const char* text[3] = {"2", "1", "C"};
  for (int i = 0; i < 3; ++i) {
    const double cy = (5 + i) * s + r;
    c.circlePath(r, cy, r - 1.5);
    c.fillPreserve(marks[i]);
    c.stroke(palette::kWhite, 1.5);
    c.text(text[i], r, cy, {.size = s * 0.6, .outline = 1, .outlineColour = marks[i].mix(palette::kBlack, 0.6)});
  }
}

void settingsPanel(Canvas& c, const AssetSpec& spec) {
  // Drawn at (35, 155): switches at screen (100, 250), (420, 250), (100, 350); close area (603, 155) 82 x 80.
  const double w = spec.width, h = spec.height;
  c.panel(0, 0, w, h, 22, palette::kPanel, rgb(226, 228, 242), palette::kPanelEdge, 3);
  c.roundRectPath(0, 0, w, 70, 22);
  c.fillVertical(0, palette::kNightLight, 70, palette::kNight);
  c.text("SETTINGS", 28, 36, {.size = 28, .fill = palette::kWhite, .align = Align::Left});
  c.text("設定", 190, 38, {.size = 18, .fill = palette::kWhite.withAlpha(0.8), .bold = false, .align = Align::Left});
  const double cx = 603 - 35 + 41, cy = 40;
  c.circlePath(cx, cy, 24);
  c.fillPreserve(palette::kRed);
  c.stroke(palette::kWhite, 2.5);
  c.line(cx - 9, cy - 9, cx + 9, cy + 9, 4, palette::kWhite);
  c.line(cx + 9, cy - 9, cx - 9, cy + 9, 4, palette::kWhite);
  c.text("AUTO1P: 1P をコンピュータが演奏します (記録は残りません)", 40, 290,
         {.size = 14, .fill = palette::kInk, .bold = false, .align = Align::Left});
  c.text("プレイ音出力: 演奏した音を WAV に書き出します", 40, 312,
         {.size = 14, .fill = palette::kInk, .bold = false, .align = Align::Left});
  c.text("FULL SCREEN: 次回の起動から有効です", 40, 334, {.size = 14, .fill = palette::kInk, .bold = false,
                                                       .align = Align::Left});
}

void settingsSwitch(Canvas& c, const AssetSpec& spec) {
  // Tile 0 on, tile 1 off; the caption is drawn by the game in the middle, so lamp and state go to the ends.
  const int w = spec.tileWidth(), h = spec.tileHeight();
  for (int i = 0; i < 2; ++i) {
    const bool on = i == 0;
    const double y = i * h;
    c.panel(2, y + 2, w - 4, h - 4, 14, palette::kWhite, rgb(222, 224, 236), on ? palette::kGold : palette::kPanelEdge,
            on ? 3 : 2);
    c.glow(22, y + h / 2.0, 14, on ? palette::kGood : palette::kMiss.withAlpha(0.5));
    c.circlePath(22, y + h / 2.0, 7);
    c.fill(on ? palette::kGood.mix(palette::kWhite, 0.3) : palette::kMiss);
    c.text(on ? "ON" : "OFF", w - 12, y + h / 2.0, {.size = 13, .fill = on ? palette::kGood.mix(palette::kBlack, 0.3)
                                                                        : palette::kMiss, .align = Align::Right});
  }
}

}  // namespace paint
