// Image draws: each destination pixel centre is mapped back into the source, sampled (nearest or bilinear) and
// blended. Rows are walked with fixed-point steps and only over the span where the mapped point can reach the
// source, so empty parts of a rotated sprite's box cost nothing; the spans' pixels are done by the row loops
// (PixelRows.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/raster/PixelRows.h"
#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

using rows::kHalf;
using rows::kOne;
constexpr double kOneReal = static_cast<double>(kOne);
// A map stepping further than this per pixel squeezes any image below a pixel; such draws draw nothing. The
// limits keep every fixed-point value far inside 64 bits.
constexpr double kMaxStep = 1 << 20;
constexpr double kMaxOffset = static_cast<double>(std::int64_t{1} << 40);
constexpr double kMaxCoordinate = static_cast<double>(std::int64_t{1} << 36);
constexpr double kMaxSteppedFixed = static_cast<double>(std::int64_t{1} << 61);

// The texels of a source rectangle that exist on its surface, addressed in the rectangle's own coordinates.
using Texels = rows::TexelWindow;

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// One source axis for the estimate of a row's span, in source pixels.
struct AxisWindow {
  double step = 0, inverseStep = 0;  // per destination pixel along a row
  double lo = 0, hi = 0;
};

struct DrawSetup {
  Texels texels;
  Box box;
  InverseAffine map;
  int anchorX = 0;                    // left edge of the draw's unclipped box
  double anchorAU = 0, anchorDV = 0;  // map.a and map.d times the centre of that edge's pixels
  std::int64_t stepU = 0, stepV = 0;  // source step per destination pixel along a row
  // A destination pixel gets a sample when its mapped centre lies in [uLo, uHi) x [vLo, vHi).
  std::int64_t uLo = 0, uHi = 0, vLo = 0, vHi = 0;
  AxisWindow u, v;
  rows::Blend blend;
  bool bilinear = false;
  bool clampEdges = false;
};

// Pixels [start, end) of a row.
struct RowSpan {
  int start = 0, end = 0;
};

std::optional<Texels> texelsOf(const SourceRect& source) {
  const Surface* surface = source.surface;
  if (surface == nullptr || source.width <= 0 || source.height <= 0 || surface->width() <= 0 ||
      surface->height() <= 0 ||
      std::int64_t{surface->width()} * surface->height() > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  // Texels beyond the row loops' coordinate range are never drawn (no image is that large).
  const auto clampToRect = [](std::int64_t value, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::min(size, rows::kMaxTexelCoordinate)));
  };
  Texels texels;
  texels.x0 = clampToRect(-std::int64_t{source.x}, source.width);
  texels.y0 = clampToRect(-std::int64_t{source.y}, source.height);
  texels.x1 = clampToRect(std::int64_t{surface->width()} - source.x, source.width);
  texels.y1 = clampToRect(std::int64_t{surface->height()} - source.y, source.height);
  if (texels.x0 >= texels.x1 || texels.y0 >= texels.y1) return std::nullopt;
  texels.pixels = surface->row(0);
  texels.stride = surface->width();
  // The index of the rectangle's (0, 0), which may lie off the surface.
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

// Image pixels land on whole destination pixels: no resampling, one texel per pixel.
void drawTranslated(Surface& target, const Texels& texels, Box box, std::int64_t dx, std::int64_t dy,
                    const rows::Blend& blend) {
  const int x0 = static_cast<int>(std::max<std::int64_t>(box.x0, texels.x0 - dx));
  const int x1 = static_cast<int>(std::min<std::int64_t>(box.x1, texels.x1 - dx));
  const int y0 = static_cast<int>(std::max<std::int64_t>(box.y0, texels.y0 - dy));
  const int y1 = static_cast<int>(std::min<std::int64_t>(box.y1, texels.y1 - dy));
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* from = texels.pixels + (texels.origin + (y + dy) * texels.stride + (x0 + dx));
    rows::blendRow(target.row(y) + x0, from, x1 - x0, blend);
  }
}

bool insideWindow(const DrawSetup& setup, std::int64_t u, std::int64_t v) {
  return u >= setup.uLo && u < setup.uHi && v >= setup.vLo && v < setup.vHi;
}

// std::llround for |x| < 2^62, without a library call: the truncation and the remainder are exact.
std::int64_t roundHalfAway(double x) {
  const auto whole = static_cast<std::int64_t>(x);
  const double rest = x - static_cast<double>(whole);
  return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

// floor and ceil of x as integers, for |x| < 2^62.
std::int64_t floorToInt(double x) {
  const auto whole = static_cast<std::int64_t>(x);
  return whole - (x < static_cast<double>(whole) ? 1 : 0);
}

std::int64_t ceilToInt(double x) {
  const auto whole = static_cast<std::int64_t>(x);
  return whole + (x > static_cast<double>(whole) ? 1 : 0);
}

// Narrows [from, to) (continuous pixel index) to where lo <= step * (x + 0.5) + base < hi; an estimate, as good as
// a division.
[[gnu::always_inline]] inline void narrowTo(const AxisWindow& axis, double base, double& from, double& to) {
  if (axis.step == 0) {
    if (base < axis.lo || base >= axis.hi) to = from;
    return;
  }
  double first = (axis.lo - base) * axis.inverseStep - 0.5;
  double last = (axis.hi - base) * axis.inverseStep - 0.5;
  if (axis.step < 0) std::swap(first, last);
  from = std::max(from, first);
  to = std::min(to, last);
}

// Fixed-point mapped centre of pixel x of row y. Every row is stepped from the left edge of the draw's own box, so
// a pixel's sample point does not depend on clipping or on the band that draws it.
bool mappedCentre(const DrawSetup& setup, int x, int y, rows::SampledRun& run) {
  const InverseAffine& m = setup.map;
  const double centreY = y + 0.5;
  const double anchorU = setup.anchorAU + m.b * centreY + m.c;
  const double anchorV = setup.anchorDV + m.e * centreY + m.f;
  const double steps = static_cast<double>(x) - setup.anchorX;
  if (!(std::abs(anchorU) < kMaxCoordinate && std::abs(anchorV) < kMaxCoordinate &&
        std::abs(steps * setup.stepU) < kMaxSteppedFixed && std::abs(steps * setup.stepV) < kMaxSteppedFixed)) {
    return false;
  }
  const auto count = static_cast<std::int64_t>(steps);
  run.u = roundHalfAway(anchorU * kOneReal) + count * setup.stepU;
  run.v = roundHalfAway(anchorV * kOneReal) + count * setup.stepV;
  return true;
}

// The floating-point estimate is widened by a pixel on each side and then trimmed with the exact fixed-point test.
// Along a row the mapped point moves on a line, so the pixels inside form one run: checking its ends suffices.
// `run` gets the mapped centre of the span's first pixel.
RowSpan findSpan(const DrawSetup& setup, int y, rows::SampledRun& run) {
  const double centreY = y + 0.5;
  const double baseU = setup.map.b * centreY + setup.map.c;
  const double baseV = setup.map.e * centreY + setup.map.f;
  double from = setup.box.x0;
  double to = setup.box.x1;
  narrowTo(setup.u, baseU, from, to);
  narrowTo(setup.v, baseV, from, to);
  // Ends further out than two pixels beyond the box are clamped to the box all the same.
  const auto inBox = [&](std::int64_t x) {
    return static_cast<int>(std::clamp<std::int64_t>(x, setup.box.x0, setup.box.x1));
  };
  const auto nearBox = [&](double x) { return std::clamp(x, setup.box.x0 - 2.0, setup.box.x1 + 2.0); };
  RowSpan span{inBox(floorToInt(nearBox(from)) - 1), inBox(ceilToInt(nearBox(to)) + 1)};
  if (span.start >= span.end || !mappedCentre(setup, span.start, y, run)) return {};
  std::int64_t u = run.u;
  std::int64_t v = run.v;
  while (span.start < span.end && !insideWindow(setup, u, v)) {
    ++span.start;
    u += setup.stepU;
    v += setup.stepV;
  }
  while (span.end > span.start) {
    const std::int64_t steps = span.end - 1 - span.start;
    if (insideWindow(setup, u + steps * setup.stepU, v + steps * setup.stepV)) break;
    --span.end;
  }
  run.u = u;
  run.v = v;
  return span;
}

// The texels a band's bilinear samples reach: from the quads of the runs' end points (the mapped point moves on a
// line along a run), within the window and its one-texel border.
Texels reachedTexels(const DrawSetup& setup, const std::vector<rows::SampledRun>& runs) {
  std::int64_t uMin = INT64_MAX, uMax = INT64_MIN, vMin = INT64_MAX, vMax = INT64_MIN;
  for (const rows::SampledRun& run : runs) {
    const std::int64_t steps = run.count - 1;
    const std::int64_t uEnd = run.u + steps * setup.stepU;
    const std::int64_t vEnd = run.v + steps * setup.stepV;
    uMin = std::min({uMin, run.u, uEnd});
    uMax = std::max({uMax, run.u, uEnd});
    vMin = std::min({vMin, run.v, vEnd});
    vMax = std::max({vMax, run.v, vEnd});
  }
  // A sample's quad starts half a texel up and left of it.
  const auto first = [](std::int64_t c, int lo) {
    return static_cast<int>(std::max<std::int64_t>((c - kHalf) >> rows::kFracBits, lo));
  };
  const auto end = [](std::int64_t c, int hi) {
    return static_cast<int>(std::min<std::int64_t>(((c - kHalf) >> rows::kFracBits) + 2, hi));
  };
  Texels reached = setup.texels;
  reached.x0 = first(uMin, setup.texels.x0 - 1);
  reached.x1 = end(uMax, setup.texels.x1 + 1);
  reached.y0 = first(vMin, setup.texels.y0 - 1);
  reached.y1 = end(vMax, setup.texels.y1 + 1);
  return reached;
}

// Bilinear samples into an opaque target read each texel about four times. When the texels a band's samples reach
// are no more than twice as many as the samples (and few), they are premultiplied once, into a buffer of the calling
// thread; texels beyond the window get its edge rule there (transparent, or the edge texels repeated), so that the
// samples need no clamping. `reached` then addresses that buffer.
bool premultiplyOnce(const DrawSetup& setup, std::int64_t samples, Texels& reached) {
  constexpr std::int64_t kMaxTexels = 256 * 256;
  const int width = reached.x1 - reached.x0;
  const int height = reached.y1 - reached.y0;
  if (width <= 0 || height <= 0 || std::int64_t{width} * height > std::min(2 * samples, kMaxTexels)) return false;
  thread_local std::vector<std::uint32_t> buffer;
  buffer.resize(static_cast<std::size_t>(width) * height);
  rows::premultiplyRegion(buffer.data(), setup.texels, {reached.x0, reached.y0, reached.x1, reached.y1},
                          setup.clampEdges, setup.blend.imageAlpha);
  reached.pixels = buffer.data();
  reached.stride = width;
  reached.origin = -std::ptrdiff_t{reached.y0} * width - reached.x0;
  return true;
}

// The runs of a draw's rows in this band, then the row loops over all of them.
void drawMapped(Surface& target, const DrawSetup& setup) {
  thread_local std::vector<rows::SampledRun> runs;
  runs.clear();
  std::int64_t samples = 0;
  for (int y = setup.box.y0; y < setup.box.y1; ++y) {
    rows::SampledRun run;
    const RowSpan span = findSpan(setup, y, run);
    if (span.start >= span.end) continue;
    run.to = target.row(y) + span.start;
    run.count = span.end - span.start;
    runs.push_back(run);
    samples += run.count;
  }
  if (runs.empty()) return;
  Texels texels = setup.texels;
  bool premultiplied = false;
  if (setup.bilinear && !setup.blend.targetAlpha) {
    Texels reached = reachedTexels(setup, runs);
    premultiplied = premultiplyOnce(setup, samples, reached);
    if (premultiplied) texels = reached;
  }
  const rows::Sampling sampling{setup.stepU, setup.stepV, setup.bilinear, setup.clampEdges, premultiplied};
  rows::sampleRuns(runs.data(), static_cast<int>(runs.size()), texels, sampling, setup.blend);
}

DrawSetup mappedSetup(const ImageDraw& draw, const Texels& texels, Box box, const rows::Blend& blend) {
  DrawSetup setup;
  setup.texels = texels;
  setup.box = box;
  setup.map = draw.toSource;
  setup.anchorX = draw.x0;
  setup.blend = blend;
  setup.bilinear = draw.bilinear;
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
  const double anchorX = setup.anchorX + 0.5;
  setup.anchorAU = m.a * anchorX;
  setup.anchorDV = m.d * anchorX;
  const auto axis = [](std::int64_t step, std::int64_t lo, std::int64_t hi) {
    const double real = static_cast<double>(step) / kOneReal;
    return AxisWindow{real, real == 0 ? 0 : 1 / real, static_cast<double>(lo) / kOneReal,
                      static_cast<double>(hi) / kOneReal};
  };
  setup.u = axis(setup.stepU, setup.uLo, setup.uHi);
  setup.v = axis(setup.stepV, setup.vLo, setup.vHi);
  return setup;
}

}  // namespace

void drawImage(Surface& target, const ImageDraw& draw, int bandY0, int bandY1) {
  const Box box = clipBox(target, draw, bandY0, bandY1);
  const auto opacity = static_cast<std::uint32_t>(std::clamp(draw.opacity, 0, 255));
  if (box.empty() || opacity == 0) return;
  const std::optional<Texels> texels = texelsOf(draw.source);
  if (!texels) return;
  const rows::Blend blend{opacity, draw.useImageAlpha, target.hasAlpha()};
  if (isIntegerTranslation(draw.toSource)) {
    drawTranslated(target, *texels, box, static_cast<std::int64_t>(draw.toSource.c),
                   static_cast<std::int64_t>(draw.toSource.f), blend);
  } else if (isUsable(draw.toSource)) {
    drawMapped(target, mappedSetup(draw, *texels, box, blend));
  }
}

}  // namespace raster
