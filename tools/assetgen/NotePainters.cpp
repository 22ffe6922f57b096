// Painters of the notes and their marks. Every note image is 64 x 64 and drawn with its centre on the
// note's position; images that turn with the note's path are drawn for a note flying down the screen
// (player 1's direction), the game turns them for every other direction.
#include <cmath>

#include "tools/assetgen/Painters.h"
#include "tools/assetgen/ScreenDecor.h"

namespace paint {

namespace {

constexpr double kC = 32;  // centre of a 64 x 64 note

void disc(Canvas& c, double r, const SideTones& body, const Rgba& rim) {
  c.glow(kC, kC, 32, body.main.withAlpha(0.45));
  c.circlePath(kC, kC, r);
  c.fillRadial(kC - r * 0.3, kC - r * 0.35, r * 0.1, body.light, r * 1.05, body.dark);
  c.ring(kC, kC, r - 1.5, 3, rim);
  c.ring(kC, kC, r * 0.62, 2, palette::kWhite.withAlpha(0.85));
  // Highlight on the upper left.
  cairo_save(c.cr());
  cairo_translate(c.cr(), kC - r * 0.32, kC - r * 0.4);
  cairo_scale(c.cr(), 1.0, 0.55);
  c.circlePath(0, 0, r * 0.32);
  cairo_restore(c.cr());
  c.fill(palette::kWhite.withAlpha(0.45));
}

void normal(Canvas& c, bool blue) {
  disc(c, 27, sideTones(blue), palette::kWhite);
  c.glow(kC, kC, 7, palette::kWhite);
}

void gold(Canvas& c, bool blue) {
  // A gold body keeps a rim of its side's colour so that the owner stays visible.
  disc(c, 27, goldTones(), sideTones(blue).main);
  c.ring(kC, kC, 29, 2.5, sideTones(blue).light);
  decor::star(c, kC, kC, 13, 5.5, 5, 0, palette::kWhite);
}

// Two short bars above and below: the note keeps to its own lane.
void fixedLaneBars(Canvas& c) {
  c.roundRect(kC - 3, 1, 6, 12, 3, palette::kWhite);
  c.roundRect(kC - 3, 51, 6, 12, 3, palette::kWhite);
}

void topShape(Canvas& c, const SideTones& t) {
  // A shield pointing down, the way the note flies.
  cairo_t* cr = c.cr();
  c.glow(kC, kC, 32, t.main.withAlpha(0.45));
  cairo_move_to(cr, kC, 60);
  cairo_line_to(cr, 6, 30);
  cairo_curve_to(cr, 6, 12, 20, 6, kC, 6);
  cairo_curve_to(cr, 44, 6, 58, 12, 58, 30);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 6, 0, 60);
  cairo_pattern_add_color_stop_rgba(p, 0, t.light.r, t.light.g, t.light.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, t.dark.r, t.dark.g, t.dark.b, 1);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  c.stroke(palette::kWhite, 3);
  decor::downTriangle(c, kC, 28, 12, 14, palette::kWhite);
  decor::downTriangle(c, kC, 42, 8, 9, palette::kWhite.withAlpha(0.7));
}

void longHead(Canvas& c, bool blue) {
  disc(c, 27, sideTones(blue), palette::kWhite);
  c.ring(kC, kC, 11, 4, palette::kWhite);
}

void longTail(Canvas& c, const SideTones& t) {
  c.glow(kC, kC, 26, t.main.withAlpha(0.5));
  c.circlePath(kC, kC, 18);
  c.fillRadial(kC, kC, 2, t.light, 18, t.dark);
  c.ring(kC, kC, 17, 3, palette::kWhite);
}

// A body 64 x 120 that the game stretches along the path: plain along its length, shaded across.
void longBody(Canvas& c, const AssetSpec& spec, const SideTones& t) {
  const double w = spec.width, h = spec.height;
  cairo_rectangle(c.cr(), 14, 0, w - 28, h);
  cairo_pattern_t* p = cairo_pattern_create_linear(14, 0, w - 14, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, t.dark.r, t.dark.g, t.dark.b, 0.8);
  cairo_pattern_add_color_stop_rgba(p, 0.5, t.light.r, t.light.g, t.light.b, 0.75);
  cairo_pattern_add_color_stop_rgba(p, 1, t.dark.r, t.dark.g, t.dark.b, 0.8);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  c.line(15, 0, 15, h, 2.5, palette::kWhite.withAlpha(0.9));
  c.line(w - 15, 0, w - 15, h, 2.5, palette::kWhite.withAlpha(0.9));
  cairo_pattern_destroy(p);
}

void holdLight(Canvas& c, const AssetSpec& spec, const Rgba& colour) {
  const double cx = spec.width / 2.0, cy = spec.height / 2.0;
  c.glow(cx, cy, cx, colour.withAlpha(0.6));
  decor::star(c, cx, cy, cx * 0.95, cx * 0.35, 6, 0, colour.mix(palette::kWhite, 0.4).withAlpha(0.7));
  c.ring(cx, cy, cx * 0.62, 3, palette::kWhite.withAlpha(0.9));
  // A gap in the ring shows the turning.
  cairo_arc(c.cr(), cx, cy, cx * 0.62, 0, 0.6);
  c.stroke(colour, 5);
}

void chainLink(Canvas& c, const AssetSpec& spec, bool blue) {
  // Drawn without transparency: the whole rectangle shows, so it is a solid bar shaded across.
  const SideTones t = sideTones(blue);
  cairo_rectangle(c.cr(), 0, 0, spec.width, spec.height);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, spec.width, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, t.dark.r, t.dark.g, t.dark.b);
  cairo_pattern_add_color_stop_rgb(p, 0.45, palette::kWhite.r, palette::kWhite.g, palette::kWhite.b);
  cairo_pattern_add_color_stop_rgb(p, 1, t.dark.r, t.dark.g, t.dark.b);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  cairo_pattern_destroy(p);
}

// The JR mark turns about (64, 92), which the game puts 30 pixels behind the note: the note itself sits
// at (64, 62) of the image and the flame trails behind it, towards the bottom of the image.
void jrMark(Canvas& c, const AssetSpec& spec, bool blue) {
  const SideTones t = sideTones(blue);
  const double cx = 64, noteY = 62, h = spec.height;
  cairo_t* cr = c.cr();
  cairo_move_to(cr, cx - 36, noteY);
  cairo_curve_to(cr, cx - 40, noteY + 50, cx - 14, h - 20, cx, h - 2);
  cairo_curve_to(cr, cx + 14, h - 20, cx + 40, noteY + 50, cx + 36, noteY);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, noteY, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, palette::kGold.r, palette::kGold.g, palette::kGold.b, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 0.5, t.main.r, t.main.g, t.main.b, 0.75);
  cairo_pattern_add_color_stop_rgba(p, 1, t.main.r, t.main.g, t.main.b, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  c.ring(cx, noteY, 38, 4, palette::kGold);
  c.ring(cx, noteY, 44, 1.5, palette::kGoldLight.withAlpha(0.8));
  // The letters read upright for the side the note flies at (upwards in the image's own frame).
  cairo_save(cr);
  cairo_translate(cr, cx, 124);
  cairo_rotate(cr, M_PI);
  c.text("JR", 0, 0, {.size = 24, .fill = palette::kWhite, .outline = 2, .outlineColour = t.dark});
  cairo_restore(cr);
}

}  // namespace

void noteNormalRed(Canvas& c, const AssetSpec&) { normal(c, false); }
void noteNormalBlue(Canvas& c, const AssetSpec&) { normal(c, true); }
void noteGoldRed(Canvas& c, const AssetSpec&) { gold(c, false); }
void noteGoldBlue(Canvas& c, const AssetSpec&) { gold(c, true); }
void noteTopRed(Canvas& c, const AssetSpec&) { topShape(c, sideTones(false)); }
void noteTopBlue(Canvas& c, const AssetSpec&) { topShape(c, sideTones(true)); }
void noteFixedNormalRed(Canvas& c, const AssetSpec&) { normal(c, false); fixedLaneBars(c); }
void noteFixedNormalBlue(Canvas& c, const AssetSpec&) { normal(c, true); fixedLaneBars(c); }
void noteFixedGoldRed(Canvas& c, const AssetSpec&) { gold(c, false); fixedLaneBars(c); }
void noteFixedGoldBlue(Canvas& c, const AssetSpec&) { gold(c, true); fixedLaneBars(c); }
void longHeadRed(Canvas& c, const AssetSpec&) { longHead(c, false); }
void longHeadBlue(Canvas& c, const AssetSpec&) { longHead(c, true); }
void longTailRed(Canvas& c, const AssetSpec&) { longTail(c, sideTones(false)); }
void longTailBlue(Canvas& c, const AssetSpec&) { longTail(c, sideTones(true)); }
void longBodyRed(Canvas& c, const AssetSpec& s) { longBody(c, s, sideTones(false)); }
void longBodyBlue(Canvas& c, const AssetSpec& s) { longBody(c, s, sideTones(true)); }
void topLongHeadRed(Canvas& c, const AssetSpec&) { topShape(c, sideTones(false)); c.ring(kC, 28, 9, 3, palette::kWhite); }
void topLongHeadBlue(Canvas& c, const AssetSpec&) { topShape(c, sideTones(true)); c.ring(kC, 28, 9, 3, palette::kWhite); }
void topLongTail(Canvas& c, const AssetSpec&) { longTail(c, goldTones()); }
void topLongBody(Canvas& c, const AssetSpec& s) { longBody(c, s, goldTones()); }
void fixedLongHeadRed(Canvas& c, const AssetSpec&) { longHead(c, false); fixedLaneBars(c); }
void fixedLongHeadBlue(Canvas& c, const AssetSpec&) { longHead(c, true); fixedLaneBars(c); }

void holdEndLight(Canvas& c, const AssetSpec& spec) {
  c.glow(spec.width / 2.0, spec.height / 2.0, spec.width / 2.0, palette::kWhite.withAlpha(0.9));
  c.ring(spec.width / 2.0, spec.height / 2.0, 20, 2, palette::kGoldLight);
}

void holdLightJust(Canvas& c, const AssetSpec& s) { holdLight(c, s, palette::kJust); }
void holdLightGreat(Canvas& c, const AssetSpec& s) { holdLight(c, s, palette::kGreat); }
void holdLightGood(Canvas& c, const AssetSpec& s) { holdLight(c, s, palette::kGood); }
void chainLinkRed(Canvas& c, const AssetSpec& s) { chainLink(c, s, false); }
void chainLinkBlue(Canvas& c, const AssetSpec& s) { chainLink(c, s, true); }
void jrMarkRed(Canvas& c, const AssetSpec& s) { jrMark(c, s, false); }
void jrMarkBlue(Canvas& c, const AssetSpec& s) { jrMark(c, s, true); }

void concurrenceMark(Canvas& c, const AssetSpec& spec) {
  // A ring with four studs: it sways under the notes of one instant, and the studs show the sway.
  const double cx = spec.width / 2.0, cy = spec.height / 2.0;
  c.glow(cx, cy, cx, palette::kWhite.withAlpha(0.25));
  c.ring(cx, cy, cx - 5, 3, palette::kWhite.withAlpha(0.9));
  for (int i = 0; i < 4; ++i) {
    const double a = i * M_PI / 2;
    decor::star(c, cx + (cx - 5) * std::cos(a), cy + (cy - 5) * std::sin(a), 7, 3, 4, a, palette::kGoldLight);
  }
}

}  // namespace paint
