/*
 * Paints the shared decorative shapes. Each function lays a path on the Canvas's cairo context and
 * fills or strokes it at once, using raw cairo calls together with the Canvas helpers. Only stars
 * uses randomness, taken from a generator seeded by the caller. The equaliser's bar heights come
 * from fixed trigonometry, so the same arguments give the same picture.
 */
#include "tools/assetgen/ScreenDecor.h"

#include <cmath>

#include "tools/assetgen/DeterministicRandom.h"

namespace decor {

void nightSky(Canvas& c, double w, double h) {
  cairo_rectangle(c.cr(), 0, 0, w, h);
  c.fillVertical(0, palette::kNightLight, h, palette::kNight);
}

void stars(Canvas& c, double x, double y, double w, double h, int count, unsigned seed) {
  // Each star takes four draws in a fixed order (x, y, radius, alpha), so reordering them changes
  // the whole sky, while a larger count keeps the first stars and adds more.
  DeterministicRandom random(seed);
  for (int i = 0; i < count; ++i) {
    const double sx = x + random.uniform() * w;
    const double sy = y + random.uniform() * h;
    // For a draw u, the dot radius is 0.6 + 1.6u and the glow radius 2.5 times that; u = 0.5 gives
    // r = 1.4 and a 3.5 px glow.
    const double r = 0.6 + random.uniform() * 1.6;
    c.glow(sx, sy, r * 2.5, palette::kWhite.withAlpha(0.25 + random.uniform() * 0.6));
  }
}

void swoosh(Canvas& c, double x0, double y0, double x1, double y1, double thickness, const Rgba& colour) {
  cairo_t* cr = c.cr();
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2 - 60;
  cairo_move_to(cr, x0, y0);
  cairo_curve_to(cr, mx, my, mx, my, x1, y1);
  // The return curve runs thickness below the control point and ends 0.3 thickness under the
  // start, so the band is widest mid-way and closes to a point at (x1, y1).
  cairo_curve_to(cr, mx, my + thickness, mx, my + thickness, x0, y0 + thickness * 0.3);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.5, colour.r, colour.g, colour.b, colour.a);
  cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void musicNote(Canvas& c, double cx, double cy, double size, const Rgba& colour) {
  cairo_t* cr = c.cr();
  const double headR = size * 0.16;
  const double left = cx - size * 0.28, right = cx + size * 0.22;
  const double bottom = cy + size * 0.32, top = cy - size * 0.42;
  cairo_save(cr);
  for (double hx : {left, right}) {
    cairo_save(cr);
    cairo_translate(cr, hx, bottom);
    cairo_scale(cr, 1.25, 1.0);
    cairo_rotate(cr, -0.35);
    // The oval is built under the scaled and rotated matrix, and cairo_restore does not undo the
    // path, so the fill after it paints the tilted head.
    c.circlePath(0, 0, headR);
    cairo_restore(cr);
    c.fill(colour);
    cairo_rectangle(cr, hx + headR * 1.05, top + (hx == left ? size * 0.1 : 0), size * 0.05,
                    bottom - top - (hx == left ? size * 0.1 : 0));
    c.fill(colour);
  }
  // The beam slopes from top + 0.1 size at the left stem to top at the right, and its right end
  // lines up with the right stem's outer edge.
  cairo_move_to(cr, left + headR * 1.05, top + size * 0.1);
  cairo_line_to(cr, right + headR * 1.05 + size * 0.05, top);
  cairo_line_to(cr, right + headR * 1.05 + size * 0.05, top + size * 0.12);
  cairo_line_to(cr, left + headR * 1.05, top + size * 0.22);
  cairo_close_path(cr);
  c.fill(colour);
  cairo_restore(cr);
}

void equaliser(Canvas& c, double x, double baseY, double w, double maxH, int bars, const Rgba& colour) {
  const double step = w / bars;
  for (int i = 0; i < bars; ++i) {
    // Since |sin * cos| lies in [0, 1], each bar is 30 to 100 percent of maxH; bar 0 gives 0.3 +
    // 0.7 * sin(0.4), about 0.57.
    const double level = 0.3 + 0.7 * std::fabs(std::sin(i * 1.7 + 0.4) * std::cos(i * 0.6));
    c.roundRect(x + i * step + step * 0.15, baseY - maxH * level, step * 0.7, maxH * level, step * 0.2, colour);
  }
}

void arrowHead(Canvas& c, double x, double y, double size, const Rgba& colour) {
  cairo_move_to(c.cr(), x + size, y);
  // fabs keeps the base 1.6 * |size| tall for either sign, so size -16 puts the tip at x - 16 over
  // a 25.6-high base.
  cairo_line_to(c.cr(), x, y - std::fabs(size) * 0.8);
  cairo_line_to(c.cr(), x, y + std::fabs(size) * 0.8);
  cairo_close_path(c.cr());
  c.fill(colour);
}

void downTriangle(Canvas& c, double cx, double cy, double halfWidth, double height, const Rgba& colour) {
  cairo_move_to(c.cr(), cx - halfWidth, cy - height / 2);
  cairo_line_to(c.cr(), cx + halfWidth, cy - height / 2);
  cairo_line_to(c.cr(), cx, cy + height / 2);
  cairo_close_path(c.cr());
  c.fill(colour);
}

void networkGlobe(Canvas& c, double cx, double cy, double radius) {
  cairo_t* cr = c.cr();
  c.circlePath(cx, cy, radius);
  c.fillRadial(cx - radius * 0.3, cy - radius * 0.3, 0, palette::kBlue.withAlpha(0.45), radius,
               palette::kBlueDark.withAlpha(0.35));
  c.ring(cx, cy, radius, 2, palette::kBlueLight.withAlpha(0.8));
  for (int i = 1; i < 4; ++i) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The meridians are the circle squeezed by cos(iπ/8), about 0.92, 0.71 and 0.38. Restoring
    // before the stroke keeps the line width unscaled.
    cairo_scale(cr, std::cos(i * M_PI / 8), 1.0);
    c.circlePath(0, 0, radius);
    cairo_restore(cr);
    c.stroke(palette::kBlueLight.withAlpha(0.35), 1.2);
    // The parallels lie at -0.45, 0 and +0.45 radius from the centre, and half is the half-chord,
    // so each line ends on the rim; radius 190 at offset 85.5 gives about 169.7.
    const double yy = cy + radius * (i - 2) * 0.45;
    const double half = std::sqrt(radius * radius - (yy - cy) * (yy - cy));
    c.line(cx - half, yy, cx + half, yy, 1.2, palette::kBlueLight.withAlpha(0.35));
  }
  // Two players linked across the globe.
  const double ax = cx - radius * 0.55, ay = cy - radius * 0.25, bx = cx + radius * 0.5, by = cy + radius * 0.3;
  cairo_move_to(cr, ax, ay);
  cairo_curve_to(cr, cx, cy - radius * 0.9, cx + radius * 0.3, cy - radius * 0.4, bx, by);
  c.stroke(palette::kGold.withAlpha(0.9), 3);
  c.glow(ax, ay, 22, palette::kRed);
  c.glow(bx, by, 22, palette::kBlue.mix(palette::kWhite, 0.3));
}

void star(Canvas& c, double cx, double cy, double outer, double inner, int points, double turn, const Rgba& colour) {
  cairo_t* cr = c.cr();
  for (int i = 0; i < points * 2; ++i) {
    // The vertices are π/points apart and alternate between the outer and inner radius. The -π/2
    // start puts the first outer point straight up when turn is 0, so five points give ten
    // vertices every 36 degrees.
    const double a = turn - M_PI / 2 + i * M_PI / points;
    const double r = i % 2 == 0 ? outer : inner;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  c.fill(colour);
}

}  // namespace decor
