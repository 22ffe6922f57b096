// A cairo image surface with the few drawing moves the asset painters share (panels, rings, glows, text).
// Text uses the Japanese face "IPAGothic" so that Latin and Japanese labels look alike.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

#include "tools/assetgen/Palette.h"

enum class Align { Left, Centre, Right };

struct TextStyle {
  double size = 16;
  Rgba fill = palette::kWhite;
  bool bold = true;
  Align align = Align::Centre;
  // An outline of this width (0: none) keeps glyphs legible on light and dark grounds alike.
  double outline = 0;
  Rgba outlineColour = palette::kBlack;
  // Text wider than this is squeezed horizontally (0: never).
  double maxWidth = 0;
};

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Frees cairo's and fontconfig's process-wide font caches; call once no canvas is left.
  static void releaseSharedCaches();

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Paths (current path of the context).
  void roundRectPath(double x, double y, double w, double h, double radius);
  void circlePath(double cx, double cy, double radius);

  // Fills and strokes.
  void fill(const Rgba& colour);
  void fillPreserve(const Rgba& colour);
  void stroke(const Rgba& colour, double width);
  void fillVertical(double y0, const Rgba& top, double y1, const Rgba& bottom);
  void fillRadial(double cx, double cy, double r0, const Rgba& inner, double r1, const Rgba& outer);

  void roundRect(double x, double y, double w, double h, double radius, const Rgba& colour);
  void panel(double x, double y, double w, double h, double radius, const Rgba& top, const Rgba& bottom,
             const Rgba& edge, double edgeWidth);
  void glow(double cx, double cy, double radius, const Rgba& colour);
  void ring(double cx, double cy, double radius, double width, const Rgba& colour);
  void line(double x0, double y0, double x1, double y1, double width, const Rgba& colour);

  // Text whose baseline-independent middle sits at y (Centre/Left/Right about x).
  void text(std::string_view utf8, double x, double y, const TextStyle& style);
  double textWidth(std::string_view utf8, double size, bool bold);

  // Tile origin helper for sheets: tile i of a grid with the given tile size, left to right then down.
  void tileOrigin(int index, int tilesAcross, int tileW, int tileH, double& x, double& y) const;

  void clear();
  bool writePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};
