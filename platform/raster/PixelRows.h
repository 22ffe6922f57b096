// The rasteriser's inner loops, one row at a time: blending a row of texels, sampling a row through an affine map,
// filling and forcing rows opaque. Each is vectorised for the instruction sets of the CPU it runs on (chosen at run
// time, the same code for every one) and gives, to the bit, what the per-pixel definitions in PixelRows.cpp give.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster::rows {

// Fixed-point source coordinates: 24 fraction bits, of which the top 8 are a bilinear sample's weights (0..256 per
// axis).
constexpr int kFracBits = 24;
constexpr std::int64_t kOne = std::int64_t{1} << kFracBits;
constexpr std::int64_t kHalf = kOne / 2;
// Texel coordinates stay below this on both axes, so that a coordinate with its 8 weight bits fits 32 bits.
constexpr int kMaxTexelCoordinate = 1 << 22;

// How drawn pixels combine with the target.
struct Blend {
  std::uint32_t opacity = 255;  // 1..255: multiplies the source alpha
  bool imageAlpha = true;       // false: every texel counts as opaque, keeping its stored colour
  bool targetAlpha = false;     // "over" into a straight-alpha target; false: an opaque target, alpha kept at 255
};

// The texels of a source rectangle that exist on its surface: [x0, x1) x [y0, y1) in the rectangle's coordinates
// (below kMaxTexelCoordinate); texel (x, y) is pixels[origin + y * stride + x], an index below 2^31.
struct TexelWindow {
  const std::uint32_t* pixels = nullptr;
  std::ptrdiff_t origin = 0;
  std::ptrdiff_t stride = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// How a draw maps destination pixels into the source: along a row the mapped point moves by (stepU, stepV) per
// pixel, in fixed point.
struct Sampling {
  std::int64_t stepU = 0, stepV = 0;
  bool bilinear = false;    // false: nearest texel
  bool clampEdges = false;  // bilinear samples beyond the window repeat its edge texels; false: transparent there
  // Bilinear into an opaque target from texels made by premultiplyRegion, in a window (with at most one texel of
  // border) that every sample's quad lies inside.
  bool premultiplied = false;
};

// A run of `count` destination pixels from `to` on, (u, v) the mapped centre of the first one. Every pixel of the run
// maps inside the window (bilinear: or within half a texel of it).
struct SampledRun {
  std::uint32_t* to = nullptr;
  int count = 0;
  std::int64_t u = 0, v = 0;
};

// Blends `count` texels of `from` over `to` (the row of an integer-translated draw).
void blendRow(std::uint32_t* to, const std::uint32_t* from, int count, const Blend& blend);
// Samples the runs' pixels from the window and blends them over the destination (the runs of one draw).
void sampleRuns(const SampledRun* runs, int runCount, const TexelWindow& window, const Sampling& sampling,
                const Blend& blend);
// [x0, x1) x [y0, y1) in a window's coordinates, reaching at most one texel beyond the window on each side.
struct TexelRegion {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The opaque target's premultiplied form of the region's texels, row after row into `to`: colour * alpha / 255
// rounded, alpha kept (255 without image alpha); beyond the window, the edge texels (clampEdges) or transparent.
// For bilinear draws, which read each texel several times.
void premultiplyRegion(std::uint32_t* to, const TexelWindow& window, const TexelRegion& region, bool clampEdges,
                       bool imageAlpha);
// Sets `count` pixels to `value`.
void fillRow(std::uint32_t* to, int count, std::uint32_t value);
// Sets the alpha of `count` pixels to 255.
void makeOpaque(std::uint32_t* pixels, int count);

}  // namespace raster::rows
