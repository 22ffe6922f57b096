/*
 * Wraps one ARGB32 cairo image surface and its context, which are created together and destroyed
 * together. Font options are fixed so that glyph pixels do not follow desktop settings. The path
 * helpers only add sub-paths to the context's current path. fill, stroke and the gradient fills
 * set a source and consume that path, so a caller builds a path and then calls one of them;
 * fillPreserve keeps the path for a further call. Text is turned into a path under a temporary
 * translate and scale, so its outline and fill follow the horizontal squeeze.
 */
#include "tools/assetgen/Canvas.h"

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace {

// Selected by name through cairo's toy font API on every text and textWidth call.
constexpr const char* kFace = "IPAGothic";

void setSource(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void selectFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  cairo_font_options_t* options = cairo_font_options_create();
  // Grey-scale anti-aliasing and no hinting: the same pixels whatever the desktop's font settings say.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  // clear() paints with the CLEAR operator, leaving every pixel fully transparent before any
  // painter draws.
  clear();
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::releaseSharedCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

void Canvas::roundRectPath(double x, double y, double w, double h, double radius) {
  // The radius is clamped to half the shorter side: w=40, h=20, radius=15 gives r=10, so the short
  // ends become full semicircles.
  const double r = std::min(radius, std::min(w, h) / 2);
  // A new sub-path avoids a line from any earlier current point to the first arc. The four arcs
  // run clockwise in cairo's y-down space, starting at the top-right corner.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void Canvas::circlePath(double cx, double cy, double radius) {
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
  cairo_close_path(cr_);
}

void Canvas::fill(const Rgba& colour) {
  setSource(cr_, colour);
  cairo_fill(cr_);
}

void Canvas::fillPreserve(const Rgba& colour) {
  setSource(cr_, colour);
  cairo_fill_preserve(cr_);
}

void Canvas::stroke(const Rgba& colour, double width) {
  setSource(cr_, colour);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

// The gradient varies along y only, from y0 to y1. Cairo's default pad extend gives rows outside
// that span the end colours.
void Canvas::fillVertical(double y0, const Rgba& top, double y1, const Rgba& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr_, p);
  cairo_fill(cr_);
  // The context holds its own reference to the source, so releasing the pattern after the fill is
  // enough.
  cairo_pattern_destroy(p);
}

void Canvas::fillRadial(double cx, double cy, double r0, const Rgba& inner, double r1, const Rgba& outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr_, p);
  cairo_fill(cr_);
  cairo_pattern_destroy(p);
}

void Canvas::roundRect(double x, double y, double w, double h, double radius, const Rgba& colour) {
  roundRectPath(x, y, w, h, radius);
  fill(colour);
}

void Canvas::panel(double x, double y, double w, double h, double radius, const Rgba& top, const Rgba& bottom,
                   const Rgba& edge, double edgeWidth) {
  roundRectPath(x, y, w, h, radius);
  fillVertical(y, top, y + h, bottom);
  // The edge is stroked on a path inset by half its width, so the whole stroke lies inside the
  // filled shape: edgeWidth 4 insets 2 on each side and shrinks radius 10 to 8.
  if (edgeWidth > 0) {
    const double inset = edgeWidth / 2;
    roundRectPath(x + inset, y + inset, w - edgeWidth, h - edgeWidth, std::max(0.0, radius - inset));
    stroke(edge, edgeWidth);
  }
}

void Canvas::glow(double cx, double cy, double radius, const Rgba& colour) {
  circlePath(cx, cy, radius);
  // The gradient runs from the colour at the centre to the same colour at zero alpha, giving a
  // disc that fades out at radius.
  fillRadial(cx, cy, 0, colour, radius, colour.withAlpha(0));
}

void Canvas::ring(double cx, double cy, double radius, double width, const Rgba& colour) {
  circlePath(cx, cy, radius);
  stroke(colour, width);
}

void Canvas::line(double x0, double y0, double x1, double y1, double width, const Rgba& colour) {
  cairo_move_to(cr_, x0, y0);
  cairo_line_to(cr_, x1, y1);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  stroke(colour, width);
  // The cap is put back to butt, cairo's default, so later strokes are not rounded.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

// Returns the advance width rather than the ink extents, the same measure text() uses for
// alignment and squeezing.
double Canvas::textWidth(std::string_view utf8, double size, bool bold) {
  const std::string s(utf8);
  selectFont(cr_, size, bold);
  cairo_text_extents_t ext;
  cairo_text_extents(cr_, s.c_str(), &ext);
  return ext.x_advance;
}

void Canvas::text(std::string_view utf8, double x, double y, const TextStyle& style) {
  const std::string s(utf8);
  selectFont(cr_, style.size, style.bold);
  cairo_text_extents_t ext;
  cairo_text_extents(cr_, s.c_str(), &ext);
  cairo_font_extents_t font;
  cairo_font_extents(cr_, &font);
  double scaleX = 1.0;
  // Example: an advance of 200 with maxWidth 150 gives scaleX 0.75 and a drawn width of 150. Only
  // x is scaled, so the height keeps its size.
  if (style.maxWidth > 0 && ext.x_advance > style.maxWidth) scaleX = style.maxWidth / ext.x_advance;
  const double w = ext.x_advance * scaleX;
  double left = x;
  if (style.align == Align::Centre) left = x - w / 2;
  if (style.align == Align::Right) left = x - w;
  // Centre the em box (ascent above, descent below) on y so caps and kana sit alike.
  const double baseline = y + (font.ascent - font.descent) / 2;
  // save and restore keep the translate, the scale and the line join from leaking into later
  // drawing.
  cairo_save(cr_);
  cairo_translate(cr_, left, baseline);
  cairo_scale(cr_, scaleX, 1.0);
  cairo_move_to(cr_, 0, 0);
  cairo_text_path(cr_, s.c_str());
  if (style.outline > 0) {
    setSource(cr_, style.outlineColour);
    // The stroke is centred on the glyph edge and the fill drawn over it hides the inner half, so
    // a pen of outline*2 leaves outline showing outside. Dividing by scaleX widens the pen against
    // the horizontal squeeze.
    cairo_set_line_width(cr_, style.outline * 2 / scaleX);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr_);
  }
  setSource(cr_, style.fill);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// Example: index 5 with 4 tiles across and 64×32 tiles is column 1, row 1, giving x=64 and y=32.
void Canvas::tileOrigin(int index, int tilesAcross, int tileW, int tileH, double& x, double& y) const {
  x = (index % tilesAcross) * tileW;
  y = (index / tilesAcross) * tileH;
}

void Canvas::clear() {
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

bool Canvas::writePng(const std::string& path) const {
  // Flushing makes any pending drawing reach the surface's pixels before they are encoded.
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}
