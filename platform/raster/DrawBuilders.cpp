// The kit's draw shapes expressed as inverse affine maps with their destination bounding boxes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

// Boxes are kept far inside int so that later arithmetic on them cannot overflow.
constexpr double kBoxLimit = 1 << 30;

bool hasPixels(const SourceRect& source) { return source.surface != nullptr && source.width > 0 && source.height > 0; }

int boxEdge(double value) { return static_cast<int>(std::clamp(value, -kBoxLimit, kBoxLimit)); }

ImageDraw withBox(const SourceRect& source, const InverseAffine& toSource, double x0, double y0, double x1, double y1) {
  ImageDraw draw;
  draw.source = source;
  draw.toSource = toSource;
  draw.x0 = boxEdge(x0);
  draw.y0 = boxEdge(y0);
  draw.x1 = boxEdge(x1);
  draw.y1 = boxEdge(y1);
  return draw;
}

// cos and sin of a quarter turn come out as 6e-17 rather than 0; snapping keeps such draws exact.
double snapUnit(double value) {
  constexpr double kEpsilon = 1e-12;
  for (const double exact : {-1.0, 0.0, 1.0}) {
    if (std::abs(value - exact) < kEpsilon) return exact;
  }
  return value;
}

}  // namespace

ImageDraw makePlainDraw(const SourceRect& source, int x, int y) {
  if (!hasPixels(source)) return {};
  InverseAffine toSource;
  toSource.c = -static_cast<double>(x);
  toSource.f = -static_cast<double>(y);
  return withBox(source, toSource, x, y, static_cast<double>(x) + source.width, static_cast<double>(y) + source.height);
}

ImageDraw makeStretchedDraw(const SourceRect& source, int x1, int y1, int x2, int y2) {
  if (!hasPixels(source) || x1 == x2 || y1 == y2) return {};
  // Measured from (x1, y1), so a box given right to left or bottom to top samples the image mirrored.
  InverseAffine toSource;
  toSource.a = source.width / (static_cast<double>(x2) - x1);
  toSource.c = -x1 * toSource.a;
  toSource.e = source.height / (static_cast<double>(y2) - y1);
  toSource.f = -y1 * toSource.e;
  return withBox(source, toSource, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

ImageDraw makeTransformedDraw(const SourceRect& source, double x, double y, double px, double py, double sx, double sy,
                              double angle) {
  if (!hasPixels(source) || sx == 0 || sy == 0) return {};
  for (const double value : {x, y, px, py, sx, sy, angle}) {
    if (!std::isfinite(value)) return {};
  }
  const double cosine = snapUnit(std::cos(angle));
  const double sine = snapUnit(std::sin(angle));
  // Screen = R(angle) * S * (image - pivot) + (x, y); R turns clockwise on a y-down screen. Inverted:
  // image = S^-1 * R(-angle) * (screen - (x, y)) + pivot.
  InverseAffine toSource;
  toSource.a = cosine / sx;
  toSource.b = sine / sx;
  toSource.d = -sine / sy;
  toSource.e = cosine / sy;
  toSource.c = px - toSource.a * x - toSource.b * y;
  toSource.f = py - toSource.d * x - toSource.e * y;
  for (const double value : {toSource.a, toSource.b, toSource.c, toSource.d, toSource.e, toSource.f}) {
    if (!std::isfinite(value)) return {};
  }

  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const double cornerX : {0.0, static_cast<double>(source.width)}) {
    for (const double cornerY : {0.0, static_cast<double>(source.height)}) {
      const double ix = (cornerX - px) * sx;
      const double iy = (cornerY - py) * sy;
      const double screenX = cosine * ix - sine * iy + x;
      const double screenY = sine * ix + cosine * iy + y;
      minX = std::min(minX, screenX);
      maxX = std::max(maxX, screenX);
      minY = std::min(minY, screenY);
      maxY = std::max(maxY, screenY);
    }
  }
  // One pixel of margin for the bilinear fringe along slanted edges.
  return withBox(source, toSource, std::floor(minX) - 1, std::floor(minY) - 1, std::ceil(maxX) + 1,
                 std::ceil(maxY) + 1);
}

}  // namespace raster
