// Decorative shapes that several painters share: night sky, stars, swooshes, music notes, arrows.
// Stars come from a fixed-seed generator so every build paints the same sky.
#pragma once

#include "tools/assetgen/Canvas.h"

namespace decor {

void nightSky(Canvas& c, double w, double h);
void stars(Canvas& c, double x, double y, double w, double h, int count, unsigned seed);
void swoosh(Canvas& c, double x0, double y0, double x1, double y1, double thickness, const Rgba& colour);
void musicNote(Canvas& c, double cx, double cy, double size, const Rgba& colour);
void equaliser(Canvas& c, double x, double baseY, double w, double maxH, int bars, const Rgba& colour);
// A filled triangle pointing right (positive size) or left (negative size) with its tip at (x + size, y).
void arrowHead(Canvas& c, double x, double y, double size, const Rgba& colour);
// A triangle pointing down with its centre at (cx, cy).
void downTriangle(Canvas& c, double cx, double cy, double halfWidth, double height, const Rgba& colour);
void networkGlobe(Canvas& c, double cx, double cy, double radius);
void star(Canvas& c, double cx, double cy, double outer, double inner, int points, double turn, const Rgba& colour);

}  // namespace decor
