// Image draws: each destination pixel centre is mapped back into the source, sampled (nearest or bilinear) and
// blended. Rows are walked with fixed-point steps and only over the span where the mapped point can reach the
// source, so empty parts of a rotated sprite's box cost nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>

#include "platform/raster/PixelBlend.h"
#include "platform/raster/PixelLanes.h"
#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

constexpr int kFracBits = 24;
constexpr std::int64_t kOne = std::int64_t{1} << kFracBits;
constexpr std::int64_t kHalf = kOne / 2;
constexpr double kOneReal = static_cast<double>(kOne);
// Bilinear weights per axis run 0..kWeightOne; the four weights of a sample add up to 1 << kSumShift.
constexpr int kWeightBits = 8;
constexpr std::uint32_t kWeightOne = 1u << kWeightBits;
constexpr int kSumShift = 2 * kWeightBits;
constexpr std::uint64_t kBilinearTotal = std::uint64_t{1} << kSumShift;
// A map stepping further than this per pixel squeezes any image below a pixel; such draws draw nothing. The
// limits keep every fixed-point value far inside 64 bits.
constexpr double kMaxStep = 1 << 20;
constexpr double kMaxOffset = static_cast<double>(std::int64_t{1} << 40);
constexpr double kMaxCoordinate = static_cast<double>(std::int64_t{1} << 36);
constexpr double kMaxSteppedFixed = static_cast<double>(std::int64_t{1} << 61);

// The texels of a source rectangle that exist on its surface, addressed in the rectangle's own coordinates.
struct Texels {
  const std::uint32_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  std::ptrdiff_t origin = 0;  // index of the rectangle's (0, 0), which may lie off the surface
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  const std::uint32_t* at(int x, int y) const { return pixels + (origin + y * stride + x); }
};

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

struct DrawSetup {
  Texels texels;
  Box box;
  InverseAffine map;
  int anchorX = 0;                    // left edge of the draw's unclipped box
  std::int64_t stepU = 0, stepV = 0;  // source step per destination pixel along a row
  // A destination pixel gets a sample when its mapped centre lies in [uLo, uHi) x [vLo, vHi).
  std::int64_t uLo = 0, uHi = 0, vLo = 0, vHi = 0;
  std::uint32_t opacity = 255;
  bool clampEdges = false;
};

// Pixels [start, end) of a row, with the mapped centre of `start`.
struct RowSpan {
  int start = 0, end = 0;
  std::int64_t u = 0, v = 0;
};

std::optional<Texels> texelsOf(const SourceRect& source) {
  const Surface* surface = source.surface;
  if (surface == nullptr || source.width <= 0 || source.height <= 0 || surface->width() <= 0 ||
      surface->height() <= 0) {
    return std::nullopt;
  }
  const auto clampToRect = [](std::int64_t value, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, size));
  };
  Texels texels;
  texels.x0 = clampToRect(-std::int64_t{source.x}, source.width);
  texels.y0 = clampToRect(-std::int64_t{source.y}, source.height);
  texels.x1 = clampToRect(std::int64_t{surface->width()} - source.x, source.width);
  texels.y1 = clampToRect(std::int64_t{surface->height()} - source.y, source.height);
  if (texels.x0 >= texels.x1 || texels.y0 >= texels.y1) return std::nullopt;
  texels.pixels = surface->row(0);
  texels.stride = surface->width();
  texels.origin = static_cast<std::ptrdiff_t>(source.y) * texels.stride + source.x;
  return texels;
}

Box clipBox(const Surface& target, const ImageDraw& draw, int bandY0, int bandY1) {
  return {std::max(draw.x0, 0), std::max({draw.y0, bandY0, 0}), std::min(draw.x1, target.width()),
          std::min({draw.y1, bandY1, target.height()})};
}

bool isIntegerTranslation(const InverseAffine& map) {
  const auto isSmallInteger = [](double value) { return std::floor(value) == value && std::abs(value) < kMaxOffset; };
  return map.a == 1 && map.b == 0 && map.d == 0 && map.e == 1 && isSmallInteger(map.c) && isSmallInteger(map.f);
}

bool isUsable(const InverseAffine& map) {
  for (const double step : {map.a, map.b, map.d, map.e}) {
    if (!(std::abs(step) <= kMaxStep)) return false;
  }
  return std::abs(map.c) <= kMaxOffset && std::abs(map.f) <= kMaxOffset;
}

// Without image alpha every texel counts as opaque, keeping its stored colour.
template <bool kImageAlpha>
std::uint32_t texel(std::uint32_t pixel) {
  return kImageAlpha ? pixel : pixel | 0xFF000000u;
}

template <bool kTargetAlpha>
std::uint32_t overTexel(std::uint32_t dst, std::uint32_t pixel, std::uint32_t opacity) {
  if constexpr (kTargetAlpha) {
    return blend::overAlpha(dst, blend::withOpacity(blend::rounded<1>(blend::fromTexel(pixel)), opacity));
  } else {
    return lanes::overOpaque(dst, lanes::premultiplied(lanes::widen(pixel)), opacity);
  }
}

// Image pixels land on whole destination pixels: no resampling, one texel per pixel.
template <bool kTargetAlpha, bool kImageAlpha>
void drawTranslated(Surface& target, const Texels& texels, Box box, std::int64_t dx, std::int64_t dy,
                    std::uint32_t opacity) {
  const int x0 = static_cast<int>(std::max<std::int64_t>(box.x0, texels.x0 - dx));
  const int x1 = static_cast<int>(std::min<std::int64_t>(box.x1, texels.x1 - dx));
  const int y0 = static_cast<int>(std::max<std::int64_t>(box.y0, texels.y0 - dy));
  const int y1 = static_cast<int>(std::min<std::int64_t>(box.y1, texels.y1 - dy));
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* from = texels.at(static_cast<int>(x0 + dx), static_cast<int>(y + dy));
    std::uint32_t* to = target.row(y);
    for (int x = x0; x < x1; ++x, ++from) {
      const std::uint32_t pixel = texel<kImageAlpha>(*from);
      to[x] = opacity == 255 && blend::alphaOf(pixel) == 255 ? pixel : overTexel<kTargetAlpha>(to[x], pixel, opacity);
    }
  }
}

bool insideWindow(const DrawSetup& setup, std::int64_t u, std::int64_t v) {
  return u >= setup.uLo && u < setup.uHi && v >= setup.vLo && v < setup.vHi;
}

// Narrows [from, to) (continuous pixel index) to where lo <= step * (x + 0.5) + base < hi.
void narrowTo(double step, double base, double lo, double hi, double& from, double& to) {
  if (step == 0) {
    if (base < lo || base >= hi) to = from;
    return;
  }
  double first = (lo - base) / step - 0.5;
  double last = (hi - base) / step - 0.5;
  if (step < 0) std::swap(first, last);
  from = std::max(from, first);
  to = std::min(to, last);
}

// Fixed-point mapped centre of pixel x of row y. Every row is stepped from the left edge of the draw's own box, so
// a pixel's sample point does not depend on clipping or on the band that draws it.
std::optional<std::pair<std::int64_t, std::int64_t>> mappedCentre(const DrawSetup& setup, int x, int y) {
  const InverseAffine& m = setup.map;
  const double anchorX = setup.anchorX + 0.5;
  const double centreY = y + 0.5;
  const double anchorU = m.a * anchorX + m.b * centreY + m.c;
  const double anchorV = m.d * anchorX + m.e * centreY + m.f;
  const double steps = static_cast<double>(x) - setup.anchorX;
  if (!(std::abs(anchorU) < kMaxCoordinate && std::abs(anchorV) < kMaxCoordinate &&
        std::abs(steps * setup.stepU) < kMaxSteppedFixed && std::abs(steps * setup.stepV) < kMaxSteppedFixed)) {
    return std::nullopt;
  }
  const auto count = static_cast<std::int64_t>(steps);
  return std::pair{std::llround(anchorU * kOneReal) + count * setup.stepU,
                   std::llround(anchorV * kOneReal) + count * setup.stepV};
}

// The floating-point estimate is widened by a pixel on each side and then trimmed with the exact fixed-point test.
// Along a row the mapped point moves on a line, so the pixels inside form one run: checking its ends suffices.
RowSpan findSpan(const DrawSetup& setup, int y) {
  const double centreY = y + 0.5;
  const double baseU = setup.map.b * centreY + setup.map.c;
  const double baseV = setup.map.e * centreY + setup.map.f;
  double from = setup.box.x0;
  double to = setup.box.x1;
  narrowTo(setup.stepU / kOneReal, baseU, setup.uLo / kOneReal, setup.uHi / kOneReal, from, to);
  narrowTo(setup.stepV / kOneReal, baseV, setup.vLo / kOneReal, setup.vHi / kOneReal, from, to);
  const auto inBox = [&](double x) { return static_cast<int>(std::clamp<double>(x, setup.box.x0, setup.box.x1)); };
  RowSpan span{inBox(std::floor(from) - 1), inBox(std::ceil(to) + 1)};
  if (span.start >= span.end) return {};
  const auto centre = mappedCentre(setup, span.start, y);
  if (!centre) return {};
  std::tie(span.u, span.v) = *centre;
  while (span.start < span.end && !insideWindow(setup, span.u, span.v)) {
    ++span.start;
    span.u += setup.stepU;
    span.v += setup.stepV;
  }
  while (span.end > span.start) {
    const std::int64_t steps = span.end - 1 - span.start;
    if (insideWindow(setup, span.u + steps * setup.stepU, span.v + steps * setup.stepV)) break;
    --span.end;
  }
  return span;
}

// Weighted sums of alpha-premultiplied channels, two 32-bit lanes per word (red|blue, green|alpha). The four
// weights add up to 1 << kSumShift, so a lane stays below 255 * 255 * 2^16 < 2^32 and never carries over.
struct BilinearSum {
  std::uint64_t redBlue = 0;
  std::uint64_t greenAlpha = 0;

  void add(std::uint32_t pixel, std::uint32_t weight) {
    const std::uint64_t scale = blend::alphaOf(pixel) * weight;
    redBlue += ((static_cast<std::uint64_t>(pixel & 0xFF0000) << 16) | (pixel & 0xFF)) * scale;
    greenAlpha += ((static_cast<std::uint64_t>(pixel & 0xFF00) << 24) | 1) * scale;
  }

  blend::Sums sums() const {
    constexpr std::uint64_t kLow = 0xFFFFFFFFu;
    return {redBlue >> 32, greenAlpha >> 32, redBlue & kLow, greenAlpha & kLow};
  }
};

// The texel quad around a bilinear sample point, as two pairs of neighbours (left texel in the low half), and the
// point's fractions (0..255) between them.
struct Quad {
  std::uint64_t top = 0, bottom = 0;
  std::uint32_t fx = 0, fy = 0;

  std::uint32_t texel(int corner) const {
    return static_cast<std::uint32_t>((corner < 2 ? top : bottom) >> (corner % 2 == 0 ? 0 : 32));
  }
};

template <bool kImageAlpha>
std::uint64_t texelPair(const std::uint32_t* left) {
  std::uint64_t pair;
  std::memcpy(&pair, left, sizeof pair);  // one load: both texels are in the same row
  return kImageAlpha ? pair : pair | 0xFF000000FF000000u;
}

// Border samples: axis-aligned draws repeat the edge texels (a stretched image keeps solid edges); slanted ones
// treat everything outside as transparent, which anti-aliases their edges.
template <bool kImageAlpha>
void gatherBorder(const DrawSetup& setup, int x, int y, Quad& quad) {
  const Texels& texels = setup.texels;
  for (int corner = 0; corner < 4; ++corner) {
    int tx = x + (corner & 1);
    int ty = y + (corner >> 1);
    if (setup.clampEdges) {
      tx = std::clamp(tx, texels.x0, texels.x1 - 1);
      ty = std::clamp(ty, texels.y0, texels.y1 - 1);
    }
    const std::uint64_t value = texels.contains(tx, ty) ? texel<kImageAlpha>(*texels.at(tx, ty)) : 0;
    (corner < 2 ? quad.top : quad.bottom) |= value << (corner % 2 == 0 ? 0 : 32);
  }
}

template <bool kImageAlpha>
[[gnu::always_inline]] inline Quad gather(const DrawSetup& setup, std::int64_t u, std::int64_t v) {
  const std::int64_t su = u - kHalf;
  const std::int64_t sv = v - kHalf;
  const int x = static_cast<int>(su >> kFracBits);
  const int y = static_cast<int>(sv >> kFracBits);
  Quad quad;
  quad.fx = static_cast<std::uint32_t>(su >> (kFracBits - kWeightBits)) & (kWeightOne - 1);
  quad.fy = static_cast<std::uint32_t>(sv >> (kFracBits - kWeightBits)) & (kWeightOne - 1);
  const Texels& texels = setup.texels;
  if (x >= texels.x0 && x + 1 < texels.x1 && y >= texels.y0 && y + 1 < texels.y1) {
    const std::uint32_t* top = texels.at(x, y);
    quad.top = texelPair<kImageAlpha>(top);
    quad.bottom = texelPair<kImageAlpha>(top + texels.stride);
  } else {
    gatherBorder<kImageAlpha>(setup, x, y, quad);
  }
  return quad;
}

// Interpolates in premultiplied space so transparent texels add no colour (no dark fringes).
template <bool kTargetAlpha>
std::uint32_t overBilinear(std::uint32_t dst, const Quad& quad, std::uint32_t opacity) {
  if constexpr (kTargetAlpha) {
    const std::uint32_t weights[4] = {(kWeightOne - quad.fx) * (kWeightOne - quad.fy), quad.fx * (kWeightOne - quad.fy),
                                      (kWeightOne - quad.fx) * quad.fy, quad.fx * quad.fy};
    BilinearSum sum;
    for (int corner = 0; corner < 4; ++corner) sum.add(quad.texel(corner), weights[corner]);
    return blend::overAlpha(dst, blend::withOpacity(blend::rounded<kBilinearTotal>(sum.sums()), opacity));
  } else {
    return lanes::overOpaque(dst, lanes::bilinear(quad.top, quad.bottom, quad.fx, quad.fy), opacity);
  }
}

template <bool kImageAlpha>
std::uint32_t nearestTexel(const Texels& texels, std::int64_t u, std::int64_t v) {
  return texel<kImageAlpha>(*texels.at(static_cast<int>(u >> kFracBits), static_cast<int>(v >> kFracBits)));
}

template <bool kBilinear, bool kTargetAlpha, bool kImageAlpha>
void drawMapped(Surface& target, const DrawSetup& setup) {
  for (int y = setup.box.y0; y < setup.box.y1; ++y) {
    const RowSpan span = findSpan(setup, y);
    std::uint32_t* row = target.row(y);
    std::int64_t u = span.u;
    std::int64_t v = span.v;
    for (int x = span.start; x < span.end; ++x, u += setup.stepU, v += setup.stepV) {
      if constexpr (kBilinear) {
        row[x] = overBilinear<kTargetAlpha>(row[x], gather<kImageAlpha>(setup, u, v), setup.opacity);
      } else {
        row[x] = overTexel<kTargetAlpha>(row[x], nearestTexel<kImageAlpha>(setup.texels, u, v), setup.opacity);
      }
    }
  }
}

DrawSetup mappedSetup(const ImageDraw& draw, const Texels& texels, Box box, std::uint32_t opacity) {
  DrawSetup setup;
  setup.texels = texels;
  setup.box = box;
  setup.map = draw.toSource;
  setup.anchorX = draw.x0;
  setup.opacity = opacity;
  setup.stepU = std::llround(draw.toSource.a * kOneReal);
  setup.stepV = std::llround(draw.toSource.d * kOneReal);
  const InverseAffine& m = draw.toSource;
  setup.clampEdges = (m.b == 0 && m.d == 0) || (m.a == 0 && m.e == 0);
  // Bilinear samples against transparent reach half a texel beyond the image.
  const std::int64_t fringe = draw.bilinear && !setup.clampEdges ? kHalf : 0;
  setup.uLo = texels.x0 * kOne - fringe;
  setup.uHi = texels.x1 * kOne + fringe;
  setup.vLo = texels.y0 * kOne - fringe;
  setup.vHi = texels.y1 * kOne + fringe;
  return setup;
}

using TranslatedPainter = void (*)(Surface&, const Texels&, Box, std::int64_t, std::int64_t, std::uint32_t);
using MappedPainter = void (*)(Surface&, const DrawSetup&);

// Indexed [target has alpha][use image alpha].
constexpr TranslatedPainter kTranslatedPainters[2][2] = {{drawTranslated<false, false>, drawTranslated<false, true>},
                                                         {drawTranslated<true, false>, drawTranslated<true, true>}};

// Indexed [bilinear][target has alpha][use image alpha].
constexpr MappedPainter kMappedPainters[2][2][2] = {{{drawMapped<false, false, false>, drawMapped<false, false, true>},
                                                     {drawMapped<false, true, false>, drawMapped<false, true, true>}},
                                                    {{drawMapped<true, false, false>, drawMapped<true, false, true>},
                                                     {drawMapped<true, true, false>, drawMapped<true, true, true>}}};

}  // namespace

void drawImage(Surface& target, const ImageDraw& draw, int bandY0, int bandY1) {
  const Box box = clipBox(target, draw, bandY0, bandY1);
  const auto opacity = static_cast<std::uint32_t>(std::clamp(draw.opacity, 0, 255));
  if (box.empty() || opacity == 0) return;
  const std::optional<Texels> texels = texelsOf(draw.source);
  if (!texels) return;
  const bool targetAlpha = target.hasAlpha();
  if (isIntegerTranslation(draw.toSource)) {
    kTranslatedPainters[targetAlpha][draw.useImageAlpha](target, *texels, box,
                                                         static_cast<std::int64_t>(draw.toSource.c),
                                                         static_cast<std::int64_t>(draw.toSource.f), opacity);
  } else if (isUsable(draw.toSource)) {
    kMappedPainters[draw.bilinear][targetAlpha][draw.useImageAlpha](target, mappedSetup(draw, *texels, box, opacity));
  }
}

}  // namespace raster
