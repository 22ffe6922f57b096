// Vector pixel arithmetic of the rasteriser, compiled once per instruction set: a file that uses it includes it
// after hwy/highway.h inside its per-target pass. Pixels are 32-bit lanes, 0xAARRGGBB, straight alpha. Every
// function states the per-pixel result it gives exactly; none depends on the vector width.
#if defined(VK_RASTER_PIXEL_VECTORS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VK_RASTER_PIXEL_VECTORS_INL_H_
#undef VK_RASTER_PIXEL_VECTORS_INL_H_
#else
#define VK_RASTER_PIXEL_VECTORS_INL_H_
#endif

#include <cstdint>

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace raster::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

using DU = hn::ScalableTag<std::uint32_t>;
using VU = hn::Vec<DU>;
using DI = hn::RebindToSigned<DU>;
using VI = hn::Vec<DI>;
using DPair = hn::Repartition<std::uint16_t, DU>;  // a pixel's lane as two 16-bit lanes
using DF = hn::RebindToFloat<DU>;

HWY_INLINE VU Splat(std::uint32_t value) { return hn::Set(DU(), value); }

// --- Exact integer division -----------------------------------------------------------------------------------------

// floor(n / d) for n < 2^26 and 255 <= d < 2^16: the float quotient is within 0.02 of the true one, so truncating
// it and correcting once either way by the remainder gives the exact result.
HWY_INLINE VU Quotient(VU n, VU d) {
  const DI di;
  const VI ni = hn::BitCast(di, n);
  const VI divisor = hn::BitCast(di, d);
  VI q = hn::ConvertTo(di, hn::Div(hn::ConvertTo(DF(), ni), hn::ConvertTo(DF(), divisor)));
  const VI remainder = ni - q * divisor;
  q = q + hn::VecFromMask(di, remainder < hn::Zero(di));              // -1 where too large
  q = q - hn::VecFromMask(di, remainder > divisor - hn::Set(di, 1));  // +1 where too small
  return hn::BitCast(DU(), q);
}

// (x + 127) / 255, x / 255 rounded to nearest, for x < 2^26 - 127.
HWY_INLINE VU Div255(VU x) { return Quotient(x + Splat(127), Splat(255)); }

// --- Opaque targets: pairs of 16-bit lanes ---------------------------------------------------------------------------
// A pixel's four channels as two pairs of 16-bit lanes in one 32-bit lane each: blue and red, green and alpha.
// Colour is premultiplied by alpha and kept to 8 bits, which is all an opaque result needs.

struct Pairs {
  VU blueRed;     // blue in the low half, red in the high half
  VU greenAlpha;  // green low, alpha high
};

// Byte shuffles within each lane: for each byte of a lane (low byte first) the lane's byte it takes, 0x80 for zero.
// Of a pixel, byte 0 is blue, 1 green, 2 red, 3 alpha.
constexpr std::uint32_t kByte3InBothHalves = 0x80038003;
constexpr std::uint32_t kBytes1And3 = 0x80038001;
constexpr std::uint32_t kByte0InBothHalves = 0x80008000;
constexpr std::uint32_t kByte2InBothHalves = 0x80028002;

template <std::uint32_t kPattern>
HWY_INLINE VU ShuffleBytes(VU pixels) {
#if HWY_TARGET == HWY_SCALAR
  return hn::TableLookupBytesOr0(pixels, Splat(kPattern));
#else
  alignas(16) static constexpr std::uint32_t kBlock[4] = {kPattern, kPattern + 0x00040004, kPattern + 0x00080008,
                                                          kPattern + 0x000C000C};
  return hn::TableLookupBytesOr0(pixels, hn::LoadDup128(DU(), kBlock));
#endif
}

#if HWY_TARGET == HWY_SCALAR
// One 32-bit lane and no 16-bit view of it: each half is worked on apart.
template <class Op>
HWY_INLINE VU EachHalf(VU a, VU b, const Op& op) {
  const VU low = Splat(0xFFFF);
  return (op(a & low, b & low) & low) | hn::ShiftLeft<16>(op(hn::ShiftRight<16>(a), hn::ShiftRight<16>(b)) & low);
}

// Each half times the other's matching half; every product stays below 2^16.
HWY_INLINE VU MulPairs(VU a, VU b) {
  return EachHalf(a, b, [](VU x, VU y) HWY_ATTR { return x * y; });
}

// x / 255 rounded to nearest in each half, for x <= 255 * 255: ((x + 128) * 257) >> 16.
HWY_INLINE VU Div255Pairs(VU x) {
  return EachHalf(x, x, [](VU h, VU) HWY_ATTR { return hn::ShiftRight<16>((h + Splat(128)) * Splat(257)); });
}

HWY_INLINE VU ShiftPairsRight8(VU x) { return hn::ShiftRight<8>(x) & Splat(0x00FF00FF); }
#else
HWY_INLINE VU MulPairs(VU a, VU b) {
  const DPair dp;
  return hn::BitCast(DU(), hn::BitCast(dp, a) * hn::BitCast(dp, b));
}

// ((x + 128) * 257) >> 16 equals (x + 128 + ((x + 128) >> 8)) >> 8 for every x <= 255 * 255.
HWY_INLINE VU Div255Pairs(VU x) {
  const DPair dp;
  return hn::BitCast(DU(), hn::MulHigh(hn::BitCast(dp, x) + hn::Set(dp, 128), hn::Set(dp, 257)));
}

HWY_INLINE VU ShiftPairsRight8(VU x) {
  const DPair dp;
  return hn::BitCast(DU(), hn::ShiftRight<8>(hn::BitCast(dp, x)));
}
#endif

// Colour times alpha / 255 (rounded to nearest); the alpha keeps its value (times 255 / 255).
HWY_INLINE Pairs PremultipliedPairs(VU pixels) {
  const VU alpha = ShuffleBytes<kByte3InBothHalves>(pixels);
  const VU greenScale = (alpha & Splat(0xFFFF)) | Splat(255u << 16);
  return {Div255Pairs(MulPairs(pixels & Splat(0x00FF00FF), alpha)),
          Div255Pairs(MulPairs(ShuffleBytes<kBytes1And3>(pixels), greenScale))};
}

// Premultiplied pairs packed into 8-bit channels again (0xAARRGGBB, alpha kept), and taken apart.
HWY_INLINE VU Packed(const Pairs& pairs) { return pairs.blueRed | hn::ShiftLeft<8>(pairs.greenAlpha); }

HWY_INLINE Pairs Unpacked(VU packed) { return {packed & Splat(0x00FF00FF), ShuffleBytes<kBytes1And3>(packed)}; }

// (a * (256 - w) + b * w + 128) >> 8 in each half, with `w` and `rest` = 256 - w in both halves (0..256) and
// a, b <= 255: every sum stays below 2^16.
HWY_INLINE VU LerpPairs(VU a, VU b, VU w, VU rest) {
  return ShiftPairsRight8(MulPairs(a, rest) + MulPairs(b, w) + Splat(0x00800080));
}

HWY_INLINE Pairs LerpPairs(const Pairs& a, const Pairs& b, VU w, VU rest) {
  return {LerpPairs(a.blueRed, b.blueRed, w, rest), LerpPairs(a.greenAlpha, b.greenAlpha, w, rest)};
}

// A premultiplied sample times opacity / 255, over an opaque pixel: out = src + dst * (1 - srcAlpha); alpha 255.
// A premultiplied channel never exceeds its alpha, so no half passes 255 (and a transparent sample leaves dst).
HWY_INLINE VU OverOpaque(VU dst, Pairs sample, std::uint32_t opacity) {
  if (opacity != 255) {
    const VU scale = Splat(opacity * 0x10001u);
    sample.blueRed = Div255Pairs(MulPairs(sample.blueRed, scale));
    sample.greenAlpha = Div255Pairs(MulPairs(sample.greenAlpha, scale));
  }
  const VU keep = Splat(0x00FF00FF) - ShuffleBytes<kByte2InBothHalves>(sample.greenAlpha);
  const VU blueRed = sample.blueRed + Div255Pairs(MulPairs(dst & Splat(0x00FF00FF), keep));
  const VU greenAlpha = sample.greenAlpha + Div255Pairs(MulPairs(ShuffleBytes<kBytes1And3>(dst), keep));
  return blueRed | hn::ShiftLeft<8>(greenAlpha) | Splat(0xFF000000u);
}

// --- Alpha targets: exact premultiplied channels ---------------------------------------------------------------------

// Colour premultiplied by alpha (0..255 * 255) and alpha (0..255), one channel per vector.
struct Premultiplied {
  VU red, green, blue, alpha;
};

// The channel at bit kShift (0 blue, 8 green, 16 red), 0..255.
template <int kShift>
HWY_INLINE VU Channel(VU pixels) {
  return hn::ShiftRight<kShift>(pixels) & Splat(0xFF);
}

HWY_INLINE Premultiplied PremultipliedExact(VU pixels) {
  const VU alpha = hn::ShiftRight<24>(pixels);
  return {Channel<16>(pixels) * alpha, Channel<8>(pixels) * alpha, Channel<0>(pixels) * alpha, alpha};
}

HWY_INLINE Premultiplied WithOpacity(const Premultiplied& s, std::uint32_t opacity) {
  if (opacity == 255) return s;
  const VU scale = Splat(opacity);
  return {Div255(s.red * scale), Div255(s.green * scale), Div255(s.blue * scale), Div255(s.alpha * scale)};
}

// Sums over a bilinear sample's four texels of weight * alpha * channel and of weight * alpha; the weights add up
// to 2^16, so every sum fits 32 bits.
struct WeightedSums {
  VU red, green, blue, alpha;

  HWY_INLINE void add(VU texel, VU weight) {
    const VU scale = hn::ShiftRight<24>(texel) * weight;
    red = red + Channel<16>(texel) * scale;
    green = green + Channel<8>(texel) * scale;
    blue = blue + Channel<0>(texel) * scale;
    alpha = alpha + scale;
  }
};

// f applied lane by lane in doubles to three int32 vectors, its result truncated to int32. A vector holds half as
// many doubles, so the lanes go in two halves.
#if HWY_TARGET == HWY_SCALAR
template <class F>
HWY_INLINE VI InDoubles(VI x, VI y, VI z, const F& f) {
  const hn::Rebind<double, DI> dd;
  return hn::DemoteTo(DI(), f(dd, hn::PromoteTo(dd, x), hn::PromoteTo(dd, y), hn::PromoteTo(dd, z)));
}
#else
template <class F>
HWY_INLINE VI InDoubles(VI x, VI y, VI z, const F& f) {
  const hn::Repartition<double, DU> dd;
  const hn::Rebind<std::int32_t, decltype(dd)> dh;
  const auto low = f(dd, hn::PromoteTo(dd, hn::LowerHalf(dh, x)), hn::PromoteTo(dd, hn::LowerHalf(dh, y)),
                     hn::PromoteTo(dd, hn::LowerHalf(dh, z)));
  const auto high = f(dd, hn::PromoteTo(dd, hn::UpperHalf(dh, x)), hn::PromoteTo(dd, hn::UpperHalf(dh, y)),
                      hn::PromoteTo(dd, hn::UpperHalf(dh, z)));
  return hn::Combine(DI(), hn::DemoteTo(dh, high), hn::DemoteTo(dh, low));
}
#endif

// lround(sum * (alpha / alphaSum)) as the C library rounds it (halves away from zero), for unsigned 32-bit sums
// (given as their bits minus 2^31) and alphaSum > 0, computed in doubles exactly as the expression reads.
struct RoundedScaled {
  template <class DD, class V>
  HWY_INLINE V operator()(DD dd, V alpha, V alphaSum, V offsetSum) const {
    const V sum = offsetSum + hn::Set(dd, 2147483648.0);
    const V product = sum * (alpha / alphaSum);
    const V whole = hn::Trunc(product);
    return whole + hn::IfThenElseZero(product - whole >= hn::Set(dd, 0.5), hn::Set(dd, 1.0));
  }
};

// The sums rounded to premultiplied integers: alpha = alphaSum / 2^16 rounded, and each channel
// lround(sum * (alpha / alphaSum)), so that dividing by the rounded alpha gives back a texel's colour.
HWY_INLINE Premultiplied RoundedSums(const WeightedSums& s) {
  const DI di;
  const VU alpha = hn::ShiftRight<16>(s.alpha + Splat(1u << 15));
  const VI alphaBits = hn::BitCast(di, alpha);
  const VI sumBits = hn::BitCast(di, hn::Max(s.alpha, Splat(1)));  // a sum of 0 has alpha 0: scale 0
  const auto rounded = [&](VU sum) HWY_ATTR {
    return hn::BitCast(DU(), InDoubles(alphaBits, sumBits, hn::BitCast(di, sum ^ Splat(0x80000000u)), RoundedScaled()));
  };
  return {rounded(s.red), rounded(s.green), rounded(s.blue), alpha};
}

// The "over" operator into a straight-alpha target: outA = sa + dA (1 - sa), out = (src sa + dst dA (1 - sa)) / outA,
// each rounded to nearest; a transparent source leaves the pixel as it was.
HWY_INLINE VU OverAlpha(VU dst, const Premultiplied& s) {
  // Scaled by 255: the covered share of the source plus the visible share of what was there.
  const VU kept = hn::ShiftRight<24>(dst) * (Splat(255) - s.alpha);
  const VU total = s.alpha * Splat(255) + kept;
  const VU divisor = hn::Max(total, Splat(255));  // lanes with a transparent source keep dst below
  const VU half = hn::ShiftRight<1>(divisor);
  const auto mix = [&](VU source, VU was) {
    return hn::Min(Quotient(source * Splat(255) + was * kept + half, divisor), Splat(255));
  };
  const VU out = hn::ShiftLeft<24>(Div255(total)) | hn::ShiftLeft<16>(mix(s.red, Channel<16>(dst))) |
                 hn::ShiftLeft<8>(mix(s.green, Channel<8>(dst))) | mix(s.blue, Channel<0>(dst));
  return hn::IfThenElse(s.alpha == hn::Zero(DU()), dst, out);
}

}  // namespace raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // include guard toggled per target
