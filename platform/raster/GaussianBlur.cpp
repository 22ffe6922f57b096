// Gaussian blur approximated by three successive box blurs per axis (the sum of three uniform distributions is
// close to a normal one), so the cost does not grow with sigma. Channels are blurred premultiplied by alpha so
// transparent pixels lend no colour to their neighbours. Each pass runs in bands on the pool: rows for the passes
// across, columns for the passes down.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/raster/BlurPasses.h"
#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

using blur::kChannels;

constexpr int kPasses = 3;
// Far beyond any visible difference; keeps running sums (65025 * box width) inside 32 bits.
constexpr double kMaxSigma = 1000;
// Planes up to this many values (two of 1280 x 1280 pixels, 26 MB) are kept between blurs.
constexpr std::size_t kKeptPlaneValues = std::size_t{2} * 1280 * 1280 * kChannels;

// Box radii whose three passes have the variance sigma^2 as closely as odd box widths allow.
std::array<int, kPasses> boxRadii(double sigma) {
  const double variance12 = 12 * sigma * sigma;
  int narrow = static_cast<int>(std::floor(std::sqrt(variance12 / kPasses + 1)));
  if (narrow % 2 == 0) --narrow;
  const double narrowPasses =
      (variance12 - kPasses * narrow * narrow - 4.0 * kPasses * narrow - 3.0 * kPasses) / (-4.0 * narrow - 4);
  const int narrowCount = std::clamp(static_cast<int>(std::lround(narrowPasses)), 0, kPasses);
  std::array<int, kPasses> radii{};
  for (int pass = 0; pass < kPasses; ++pass) radii[pass] = (pass < narrowCount ? narrow - 1 : narrow + 1) / 2;
  return radii;
}

}  // namespace

void gaussianBlur(Surface& surface, double sigma, BandPool& pool) {
  const int width = surface.width();
  const int height = surface.height();
  if (!(sigma > 0) || width <= 0 || height <= 0) return;
  const std::array<int, kPasses> radii = boxRadii(std::min(sigma, kMaxSigma));
  const std::size_t rowLength = static_cast<std::size_t>(width) * kChannels;
  const std::size_t planeLength = rowLength * height;
  // Two planes; every value is written before it is read. Fresh memory would cost a page fault every 4 KiB, more
  // than a pass: planes for screen-sized pictures are kept for the next blur on this thread.
  thread_local std::vector<std::uint16_t> kept;
  std::vector<std::uint16_t> fresh;
  std::vector<std::uint16_t>& planes = 2 * planeLength <= kKeptPlaneValues ? kept : fresh;
  if (planes.size() < 2 * planeLength) planes.resize(2 * planeLength);
  std::uint16_t* const plane = planes.data();
  std::uint16_t* const scratch = plane + planeLength;
  pool.run(height, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) blur::premultiplyRow(plane + y * rowLength, surface.row(y), width);
  });
  for (const int radius : radii) {
    if (radius == 0) continue;
    pool.run(height, [&](int y0, int y1) { blur::boxRows(plane, scratch, width, y0, y1, radius); });
    pool.run(width, [&](int x0, int x1) { blur::boxColumns(scratch, plane, width, height, x0, x1, radius); });
  }
  pool.run(height, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) blur::straightRow(surface.row(y), plane + y * rowLength, width);
  });
}

}  // namespace raster
