// Gaussian blur approximated by three successive box blurs per axis (the sum of three uniform distributions is
// close to a normal one), so the cost does not grow with sigma. Channels are blurred premultiplied by alpha so
// transparent pixels lend no colour to their neighbours.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/raster/PixelBlend.h"
#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

constexpr int kPasses = 3;
constexpr int kChannels = 4;
// Far beyond any visible difference; keeps running sums (65025 * box width) inside 32 bits.
constexpr double kMaxSigma = 1000;

using Plane = std::vector<std::uint16_t>;  // kChannels per pixel: red, green, blue times alpha, then alpha * 255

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

// Rounds sum / width to nearest; the extra half keeps exact quotients away from floating-point truncation.
class BoxAverage {
 public:
  explicit BoxAverage(int radius) : fHalf(radius + 0.5), fInverse(1.0 / (2 * radius + 1)) {}
  std::uint16_t operator()(std::uint32_t sum) const { return static_cast<std::uint16_t>((sum + fHalf) * fInverse); }

 private:
  double fHalf;
  double fInverse;
};

void blurRows(const Plane& in, Plane& out, int width, int height, int radius) {
  const BoxAverage average(radius);
  for (int y = 0; y < height; ++y) {
    const std::uint16_t* from = in.data() + static_cast<std::size_t>(y) * width * kChannels;
    std::uint16_t* to = out.data() + static_cast<std::size_t>(y) * width * kChannels;
    const auto at = [&](int x, int c) -> std::uint32_t { return from[std::clamp(x, 0, width - 1) * kChannels + c]; };
    for (int c = 0; c < kChannels; ++c) {
      std::uint32_t sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += at(k, c);
      for (int x = 0; x < width; ++x) {
        to[x * kChannels + c] = average(sum);
        sum += at(x + radius + 1, c) - at(x - radius, c);
      }
    }
  }
}

// Walks down the rows keeping one running sum per column and channel, so memory is read row by row.
void blurColumns(const Plane& in, Plane& out, int width, int height, int radius) {
  const BoxAverage average(radius);
  const std::size_t rowLength = static_cast<std::size_t>(width) * kChannels;
  const auto rowAt = [&](int y) {
    return in.data() + static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * rowLength;
  };
  std::vector<std::uint32_t> sums(rowLength, 0);
  for (int k = -radius; k <= radius; ++k) {
    const std::uint16_t* row = rowAt(k);
    for (std::size_t i = 0; i < rowLength; ++i) sums[i] += row[i];
  }
  for (int y = 0; y < height; ++y) {
    std::uint16_t* to = out.data() + static_cast<std::size_t>(y) * rowLength;
    const std::uint16_t* entering = rowAt(y + radius + 1);
    const std::uint16_t* leaving = rowAt(y - radius);
    for (std::size_t i = 0; i < rowLength; ++i) {
      to[i] = average(sums[i]);
      sums[i] += static_cast<std::uint32_t>(entering[i]) - leaving[i];
    }
  }
}

Plane premultiplied(const Surface& surface) {
  Plane plane(static_cast<std::size_t>(surface.width()) * surface.height() * kChannels);
  std::uint16_t* out = plane.data();
  for (int y = 0; y < surface.height(); ++y) {
    for (const std::uint32_t* p = surface.row(y); p != surface.row(y) + surface.width(); ++p, out += kChannels) {
      const blend::Sums s = blend::fromTexel(*p);
      out[0] = static_cast<std::uint16_t>(s.r);
      out[1] = static_cast<std::uint16_t>(s.g);
      out[2] = static_cast<std::uint16_t>(s.b);
      out[3] = static_cast<std::uint16_t>(s.a * 255);
    }
  }
  return plane;
}

void storeStraight(const Plane& plane, Surface& surface) {
  const std::uint16_t* in = plane.data();
  for (int y = 0; y < surface.height(); ++y) {
    std::uint32_t* row = surface.row(y);
    for (int x = 0; x < surface.width(); ++x, in += kChannels) {
      const std::uint32_t alpha255 = in[3];
      if (alpha255 == 0) {
        row[x] = 0;
        continue;
      }
      const double toStraight = 255.0 / alpha255;
      const auto straight = [&](int c) { return blend::channel(static_cast<std::uint32_t>(in[c] * toStraight + 0.5)); };
      row[x] = blend::pack(blend::div255(alpha255), straight(0), straight(1), straight(2));
    }
  }
}

}  // namespace

void gaussianBlur(Surface& surface, double sigma) {
  if (!(sigma > 0) || surface.width() <= 0 || surface.height() <= 0) return;
  const std::array<int, kPasses> radii = boxRadii(std::min(sigma, kMaxSigma));
  Plane plane = premultiplied(surface);
  Plane scratch(plane.size());
  for (const int radius : radii) {
    if (radius == 0) continue;
    blurRows(plane, scratch, surface.width(), surface.height(), radius);
    blurColumns(scratch, plane, surface.width(), surface.height(), radius);
  }
  storeStraight(plane, surface);
}

}  // namespace raster
