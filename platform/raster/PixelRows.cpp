// Row loops of the rasteriser over whole vectors of pixels; the last, partial vector of a row is masked (or goes
// through a small buffer) so that nothing outside the row is read or written. This file is compiled once per
// instruction set (hwy/foreach_target.h includes it again for each) and the functions at the end call the best one
// for the CPU.
//
// Per pixel, the results are those of these definitions (integers; "/ 255" rounds to nearest):
// - opaque target: the sample premultiplied to 8 bits (colour * alpha / 255), bilinear weights 0..256 per axis,
//   first down the two columns, then across, each step (a * (256 - w) + b * w + 128) >> 8; times opacity / 255;
//   out = sample + dst * (255 - sampleAlpha) / 255, alpha 255.
// - alpha target: the sample premultiplied exactly (colour * alpha), bilinear sums of weight * alpha * channel
//   rounded as RoundedSums says; times opacity / 255; then the "over" operator of OverAlpha.
// - a bilinear sample point lies half a texel up and left of its quad's centre; texels outside the window are
//   transparent, or the window's edge texels for draws that clamp edges.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/raster/PixelRows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <hwy/highway.h>

#include "platform/raster/PixelRows.h"
#include "platform/raster/PixelVectors-inl.h"

HWY_BEFORE_NAMESPACE();
namespace raster::HWY_NAMESPACE {

using rows::Blend;
using rows::SampledRun;
using rows::Sampling;
using rows::TexelRegion;
using rows::TexelWindow;

// `count` (at most one vector of) pixels from p; lanes beyond are 0. AVX2 and AVX-512 mask the lanes off; the
// other instruction sets go through a buffer.
#if HWY_TARGET <= HWY_AVX2
HWY_INLINE VU LoadUpTo(const std::uint32_t* p, std::size_t count) {
  const DU du;
  return count == hn::Lanes(du) ? hn::LoadU(du, p) : hn::MaskedLoad(hn::FirstN(du, count), du, p);
}

HWY_INLINE void StoreUpTo(VU pixels, std::uint32_t* p, std::size_t count) {
  const DU du;
  if (count == hn::Lanes(du)) {
    hn::StoreU(pixels, du, p);
  } else {
    hn::BlendedStore(pixels, hn::FirstN(du, count), du, p);
  }
}
#else
constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(std::uint32_t);

HWY_INLINE VU LoadUpTo(const std::uint32_t* p, std::size_t count) {
  const DU du;
  if (count == hn::Lanes(du)) return hn::LoadU(du, p);
  HWY_ALIGN std::uint32_t buffer[kMaxLanes] = {};
  std::copy_n(p, count, buffer);
  return hn::Load(du, buffer);
}

HWY_INLINE void StoreUpTo(VU pixels, std::uint32_t* p, std::size_t count) {
  const DU du;
  if (count == hn::Lanes(du)) {
    hn::StoreU(pixels, du, p);
    return;
  }
  HWY_ALIGN std::uint32_t buffer[kMaxLanes];
  hn::Store(pixels, du, buffer);
  std::copy_n(buffer, count, p);
}
#endif

// Replaces the row's pixels, a vector at a time, by body(pixels, first index, lanes in use).
template <class Body>
HWY_INLINE void ForEachVector(std::uint32_t* row, int count, const Body& body) {
  const std::size_t lanes = hn::Lanes(DU());
  const auto total = static_cast<std::size_t>(std::max(count, 0));
  for (std::size_t i = 0; i < total; i += lanes) {
    const std::size_t used = std::min(lanes, total - i);
    StoreUpTo(body(LoadUpTo(row + i, used), i, used), row + i, used);
  }
}

template <bool kTargetAlpha>
HWY_INLINE VU BlendTexels(VU dst, VU texels, std::uint32_t opacity) {
  if constexpr (kTargetAlpha) {
    return OverAlpha(dst, WithOpacity(PremultipliedExact(texels), opacity));
  } else {
    return OverOpaque(dst, PremultipliedPairs(texels), opacity);
  }
}

// Without image alpha every texel counts as opaque.
HWY_INLINE VU AlphaFill(const Blend& blend) { return Splat(blend.imageAlpha ? 0u : 0xFF000000u); }

template <bool kTargetAlpha>
void BlendRowFor(std::uint32_t* to, const std::uint32_t* from, int count, const Blend& blend) {
  const VU alphaFill = AlphaFill(blend);
  const VU belowOpaque = Splat(0xFEFFFFFFu);
  ForEachVector(to, count, [&](VU dst, std::size_t i, std::size_t used) HWY_ATTR {
    const VU texels = LoadUpTo(from + i, used) | alphaFill;
    // Opaque texels at full opacity replace the pixels; the blend would give the same.
    if (blend.opacity == 255 && hn::AllTrue(DU(), texels > belowOpaque)) return texels;
    return BlendTexels<kTargetAlpha>(dst, texels, blend.opacity);
  });
}

void BlendRow(std::uint32_t* to, const std::uint32_t* from, int count, const Blend& blend) {
  if (blend.targetAlpha) {
    BlendRowFor<true>(to, from, count, blend);
  } else {
    BlendRowFor<false>(to, from, count, blend);
  }
}

// One fixed-point coordinate of a run's pixels, a vector at a time: lane i holds (c + i * step) >> 16, c being the
// coordinate of the vector's first pixel, that is the texel index above 8 bits of fraction. Computed exactly in
// 32 bits as (c >> 16) + i * (step >> 16) + (((c & 0xFFFF) + i * (step & 0xFFFF)) >> 16): the true value of a
// pixel inside the run fits 32 bits, so wrapping in the partial sums does no harm; lanes past the run's end get
// values that only the window clamp sees.
class CoordinateLanes {
 public:
  explicit CoordinateLanes(std::int64_t step)
      : fVectorStep(step * static_cast<std::int64_t>(hn::Lanes(DU()))),
        fHighSteps(hn::Iota(DU(), 0) * Splat(static_cast<std::uint32_t>(step >> 16))),
        fLowSteps(hn::Iota(DU(), 0) * Splat(static_cast<std::uint32_t>(step & 0xFFFF))) {}

  void start(std::int64_t first) { fNext = first; }

  VI next() {
    const std::int64_t first = fNext;
    fNext += fVectorStep;
    const VU high = Splat(static_cast<std::uint32_t>(first >> 16)) + fHighSteps;
    const VU low = Splat(static_cast<std::uint32_t>(first & 0xFFFF)) + fLowSteps;
    return hn::BitCast(DI(), high + hn::ShiftRight<16>(low));
  }

 private:
  std::int64_t fNext = 0;
  std::int64_t fVectorStep;
  VU fHighSteps;
  VU fLowSteps;
};

// The window in lanes. Texels are fetched by index into the surface, at coordinates inside the window, so no lane
// reads outside the surface.
class WindowLanes {
 public:
  WindowLanes(const TexelWindow& window, bool imageAlpha)
      : fPixels(window.pixels),
        fX0(hn::Set(DI(), window.x0)),
        fXLast(hn::Set(DI(), window.x1 - 1)),
        fY0(hn::Set(DI(), window.y0)),
        fYLast(hn::Set(DI(), window.y1 - 1)),
        fOrigin(Splat(static_cast<std::uint32_t>(window.origin))),
        fStride(Splat(static_cast<std::uint32_t>(window.stride))),
        fAlphaFill(Splat(imageAlpha ? 0u : 0xFF000000u)),
        fWide(window.x1 - window.x0 >= 2) {}

  VI clampX(VI x) const { return hn::Min(hn::Max(x, fX0), fXLast); }
  VI clampY(VI y) const { return hn::Min(hn::Max(y, fY0), fYLast); }
  // Clamped so that the quad starting there lies inside the window (two or more texels across).
  VI clampPairX(VI x) const { return hn::Min(hn::Max(x, fX0), fXLast - hn::Set(DI(), 1)); }
  VI clampPairY(VI y) const { return hn::Min(hn::Max(y, fY0), fYLast - hn::Set(DI(), 1)); }
  // Whether every quad with top-left texel (left, top) lies inside the window.
  bool quadsInside(VI left, VI top) const {
    const DI di;
    const VI one = hn::Set(di, 1);
    const auto inside = hn::And(hn::And(left > fX0 - one, left < fXLast), hn::And(top > fY0 - one, top < fYLast));
    return hn::AllTrue(di, inside);
  }
  // The index of a row's texel 0 (for y inside the window); wrapping in 32 bits still ends on the true index.
  VU rowStart(VI y) const { return fOrigin + hn::BitCast(DU(), y) * fStride; }
  VU stride() const { return fStride; }
  VU texel(VU index) const { return hn::GatherIndex(DU(), fPixels, hn::BitCast(DI(), index)) | fAlphaFill; }

  // The texels at `index` and index + 1, both inside the window. Where vectors are wide, each pair comes in one
  // 64-bit load (at any multiple of 4 bytes): half as many loads. AVX2 and AVX-512 load pairs by the 32-bit indexes
  // themselves, which Highway's gathers of 64-bit lanes do not offer.
  // Premultiplied texels (kFill false) need no alpha filled in.
  template <bool kFill = true>
  void pairAt(VU index, VU& lefts, VU& rights) const {
#if HWY_TARGET == HWY_SCALAR
    lefts = texel(index);
    rights = texel(index + Splat(1));
#else
    const DU du;
    VU low, high;
#if HWY_TARGET == HWY_AVX3
    low = VU{_mm512_i32gather_epi64(_mm512_castsi512_si256(index.raw), fPixels, 4)};
    high = VU{_mm512_i32gather_epi64(_mm512_extracti64x4_epi64(index.raw, 1), fPixels, 4)};
#elif HWY_TARGET == HWY_AVX2
    const auto* base = reinterpret_cast<const long long*>(fPixels);
    low = VU{_mm256_i32gather_epi64(base, _mm256_castsi256_si128(index.raw), 4)};
    high = VU{_mm256_i32gather_epi64(base, _mm256_extracti128_si256(index.raw, 1), 4)};
#else
    const hn::Repartition<std::uint64_t, DU> d64;
    const hn::RebindToSigned<decltype(d64)> di64;
    const hn::Rebind<std::int32_t, decltype(d64)> dh;
    const VI indexes = hn::BitCast(DI(), index);
    const auto lowOffsets = hn::ShiftLeft<2>(hn::PromoteTo(di64, hn::LowerHalf(dh, indexes)));
    const auto highOffsets = hn::ShiftLeft<2>(hn::PromoteTo(di64, hn::UpperHalf(dh, indexes)));
    const auto* pairs = reinterpret_cast<const std::uint64_t*>(fPixels);
    low = hn::BitCast(du, hn::GatherOffset(d64, pairs, lowOffsets));
    high = hn::BitCast(du, hn::GatherOffset(d64, pairs, highOffsets));
#endif
    lefts = hn::ConcatEven(du, high, low);
    rights = hn::ConcatOdd(du, high, low);
    if constexpr (kFill) {
      lefts = lefts | fAlphaFill;
      rights = rights | fAlphaFill;
    }
#endif
  }

  // The texels of a row at columns clampX(left) and clampX(left + 1). A window two or more texels wide reads them
  // as the pair starting at left clamped to [x0, x1 - 2]: past the right edge both are that pair's right texel,
  // before the left edge both its left one.
  void clampedPair(VU rowStart, VI left, VU& lefts, VU& rights) const {
    if (!fWide) {
      lefts = texel(rowStart + hn::BitCast(DU(), clampX(left)));
      rights = texel(rowStart + hn::BitCast(DU(), clampX(left + hn::Set(DI(), 1))));
      return;
    }
    const DU du;
    const VI pairStart = clampPairX(left);
    VU pairLeft, pairRight;
    pairAt(rowStart + hn::BitCast(du, pairStart), pairLeft, pairRight);
    lefts = hn::IfThenElse(hn::RebindMask(du, left > pairStart), pairRight, pairLeft);
    rights = hn::IfThenElse(hn::RebindMask(du, left < pairStart), pairLeft, pairRight);
  }

 private:
  const std::uint32_t* fPixels;
  VI fX0, fXLast, fY0, fYLast;
  VU fOrigin, fStride;
  VU fAlphaFill;
  bool fWide;
};

struct Quad {
  VU topLeft, topRight, bottomLeft, bottomRight;
  // In the low 8 bits (0..255), the sample point's position between the left and right, top and bottom texels.
  VU fx, fy;
};

// The texels around bilinear sample points (coordinates already moved half a texel up and left). Quads reaching
// past the window's edge read at coordinates clamped into it; their texels outside the window are then made
// transparent unless the draw clamps its edges.
HWY_INLINE Quad GatherQuad(const WindowLanes& window, VI qx, VI qy, bool clampEdges) {
  const VI left = hn::ShiftRight<8>(qx);
  const VI top = hn::ShiftRight<8>(qy);
  Quad quad;
  quad.fx = hn::BitCast(DU(), qx);
  quad.fy = hn::BitCast(DU(), qy);
  if (window.quadsInside(left, top)) {
    const VU topLeft = window.rowStart(top) + hn::BitCast(DU(), left);
    window.pairAt(topLeft, quad.topLeft, quad.topRight);
    window.pairAt(topLeft + window.stride(), quad.bottomLeft, quad.bottomRight);
    return quad;
  }
  const DI di;
  const VI bottom = top + hn::Set(di, 1);
  const VI clampedTop = window.clampY(top);
  const VI clampedBottom = window.clampY(bottom);
  window.clampedPair(window.rowStart(clampedTop), left, quad.topLeft, quad.topRight);
  window.clampedPair(window.rowStart(clampedBottom), left, quad.bottomLeft, quad.bottomRight);
  if (!clampEdges) {
    const DU du;
    const VI right = left + hn::Set(di, 1);
    const auto leftIn = hn::RebindMask(du, left == window.clampX(left));
    const auto rightIn = hn::RebindMask(du, right == window.clampX(right));
    const auto topIn = hn::RebindMask(du, top == clampedTop);
    const auto bottomIn = hn::RebindMask(du, bottom == clampedBottom);
    quad.topLeft = hn::IfThenElseZero(hn::And(topIn, leftIn), quad.topLeft);
    quad.topRight = hn::IfThenElseZero(hn::And(topIn, rightIn), quad.topRight);
    quad.bottomLeft = hn::IfThenElseZero(hn::And(bottomIn, leftIn), quad.bottomLeft);
    quad.bottomRight = hn::IfThenElseZero(hn::And(bottomIn, rightIn), quad.bottomRight);
  }
  return quad;
}

// The quads of texels premultiplied once beforehand: every quad of a run lies inside their window. Lanes past the
// run's end (`whole` false) are clamped into it.
HWY_INLINE Quad GatherPremultipliedQuad(const WindowLanes& window, VI qx, VI qy, bool whole) {
  Quad quad;
  quad.fx = hn::BitCast(DU(), qx);
  quad.fy = hn::BitCast(DU(), qy);
  VI left = hn::ShiftRight<8>(qx);
  VI top = hn::ShiftRight<8>(qy);
  if (!whole) {
    left = window.clampPairX(left);
    top = window.clampPairY(top);
  }
  const VU topLeft = window.rowStart(top) + hn::BitCast(DU(), left);
  window.pairAt<false>(topLeft, quad.topLeft, quad.topRight);
  window.pairAt<false>(topLeft + window.stride(), quad.bottomLeft, quad.bottomRight);
  return quad;
}

// Interpolates in premultiplied space so transparent texels add no colour (no dark fringes).
template <bool kTargetAlpha, bool kPremultiplied = false>
HWY_INLINE VU BlendBilinear(VU dst, const Quad& quad, std::uint32_t opacity) {
  if constexpr (kTargetAlpha) {
    const VU fx = quad.fx & Splat(0xFF);
    const VU fy = quad.fy & Splat(0xFF);
    const VU restX = Splat(256) - fx;
    const VU restY = Splat(256) - fy;
    WeightedSums sums{hn::Zero(DU()), hn::Zero(DU()), hn::Zero(DU()), hn::Zero(DU())};
    sums.add(quad.topLeft, restX * restY);
    sums.add(quad.topRight, fx * restY);
    sums.add(quad.bottomLeft, restX * fy);
    sums.add(quad.bottomRight, fx * fy);
    return OverAlpha(dst, WithOpacity(RoundedSums(sums), opacity));
  } else {
    const auto premultiplied = [](VU texels) HWY_ATTR {
      return kPremultiplied ? Unpacked(texels) : PremultipliedPairs(texels);
    };
    const VU down = ShuffleBytes<kByte0InBothHalves>(quad.fy);
    const VU up = Splat(0x01000100) - down;
    const Pairs left = LerpPairs(premultiplied(quad.topLeft), premultiplied(quad.bottomLeft), down, up);
    const Pairs right = LerpPairs(premultiplied(quad.topRight), premultiplied(quad.bottomRight), down, up);
    const VU across = ShuffleBytes<kByte0InBothHalves>(quad.fx);
    return OverOpaque(dst, LerpPairs(left, right, across, Splat(0x01000100) - across), opacity);
  }
}

template <bool kBilinear, bool kTargetAlpha, bool kPremultiplied = false>
void SampleRunsFor(const SampledRun* runs, int runCount, const TexelWindow& texels, const Sampling& sampling,
                   const Blend& blend) {
  // Premultiplied texels already count as opaque without image alpha; their border stays transparent.
  const WindowLanes window(texels, blend.imageAlpha || kPremultiplied);
  CoordinateLanes u(sampling.stepU);
  CoordinateLanes v(sampling.stepV);
  // A bilinear sample's quad starts half a texel up and left of the sample point.
  const std::int64_t shift = kBilinear ? rows::kHalf : 0;
  for (const SampledRun* run = runs; run != runs + runCount; ++run) {
    u.start(run->u - shift);
    v.start(run->v - shift);
    ForEachVector(run->to, run->count, [&](VU dst, std::size_t, std::size_t used) HWY_ATTR {
      const VI qx = u.next();
      const VI qy = v.next();
      if constexpr (kPremultiplied) {
        const Quad quad = GatherPremultipliedQuad(window, qx, qy, used == hn::Lanes(DU()));
        return BlendBilinear<false, true>(dst, quad, blend.opacity);
      } else if constexpr (kBilinear) {
        return BlendBilinear<kTargetAlpha>(dst, GatherQuad(window, qx, qy, sampling.clampEdges), blend.opacity);
      } else {
        // Lanes past the run's end are clamped into the window.
        const VU row = window.rowStart(window.clampY(hn::ShiftRight<8>(qy)));
        const VU texels = window.texel(row + hn::BitCast(DU(), window.clampX(hn::ShiftRight<8>(qx))));
        return BlendTexels<kTargetAlpha>(dst, texels, blend.opacity);
      }
    });
  }
}

void SampleRuns(const SampledRun* runs, int runCount, const TexelWindow& window, const Sampling& sampling,
                const Blend& blend) {
  if (sampling.premultiplied) {
    SampleRunsFor<true, false, true>(runs, runCount, window, sampling, blend);
  } else if (sampling.bilinear) {
    blend.targetAlpha ? SampleRunsFor<true, true>(runs, runCount, window, sampling, blend)
                      : SampleRunsFor<true, false>(runs, runCount, window, sampling, blend);
  } else {
    blend.targetAlpha ? SampleRunsFor<false, true>(runs, runCount, window, sampling, blend)
                      : SampleRunsFor<false, false>(runs, runCount, window, sampling, blend);
  }
}

void PremultiplyRegion(std::uint32_t* to, const TexelWindow& window, const TexelRegion& region, bool clampEdges,
                       bool imageAlpha) {
  const VU alphaFill = Splat(imageAlpha ? 0u : 0xFF000000u);
  const int width = region.x1 - region.x0;
  // The columns inside the window; at most one texel of border on each side.
  const int inner0 = std::max(region.x0, window.x0);
  const int inner1 = std::min(region.x1, window.x1);
  for (int y = region.y0; y < region.y1; ++y, to += width) {
    if (!clampEdges && (y < window.y0 || y >= window.y1)) {
      std::fill_n(to, width, 0u);
      continue;
    }
    const int texelY = std::clamp(y, window.y0, window.y1 - 1);
    const std::uint32_t* from = window.pixels + (window.origin + texelY * window.stride);
    std::uint32_t* inner = to + (inner0 - region.x0);
    ForEachVector(inner, inner1 - inner0, [&](VU, std::size_t i, std::size_t used) HWY_ATTR {
      return Packed(PremultipliedPairs(LoadUpTo(from + inner0 + i, used) | alphaFill));
    });
    if (region.x0 < inner0) to[0] = clampEdges ? inner[0] : 0;
    if (region.x1 > inner1) to[width - 1] = clampEdges ? inner[inner1 - inner0 - 1] : 0;
  }
}

void FillRow(std::uint32_t* to, int count, std::uint32_t value) {
  const VU fill = Splat(value);
  ForEachVector(to, count, [&](VU, std::size_t, std::size_t) HWY_ATTR { return fill; });
}

void MakeOpaque(std::uint32_t* pixels, int count) {
  const VU alpha = Splat(0xFF000000u);
  ForEachVector(pixels, count, [&](VU row, std::size_t, std::size_t) HWY_ATTR { return row | alpha; });
}

}  // namespace raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace raster::rows {

HWY_EXPORT(BlendRow);
HWY_EXPORT(SampleRuns);
HWY_EXPORT(PremultiplyRegion);
HWY_EXPORT(FillRow);
HWY_EXPORT(MakeOpaque);

void blendRow(std::uint32_t* to, const std::uint32_t* from, int count, const Blend& blend) {
  HWY_DYNAMIC_DISPATCH(BlendRow)(to, from, count, blend);
}

void sampleRuns(const SampledRun* runs, int runCount, const TexelWindow& window, const Sampling& sampling,
                const Blend& blend) {
  HWY_DYNAMIC_DISPATCH(SampleRuns)(runs, runCount, window, sampling, blend);
}

void premultiplyRegion(std::uint32_t* to, const TexelWindow& window, const TexelRegion& region, bool clampEdges,
                       bool imageAlpha) {
  HWY_DYNAMIC_DISPATCH(PremultiplyRegion)(to, window, region, clampEdges, imageAlpha);
}

void fillRow(std::uint32_t* to, int count, std::uint32_t value) { HWY_DYNAMIC_DISPATCH(FillRow)(to, count, value); }

void makeOpaque(std::uint32_t* pixels, int count) { HWY_DYNAMIC_DISPATCH(MakeOpaque)(pixels, count); }

}  // namespace raster::rows
#endif
