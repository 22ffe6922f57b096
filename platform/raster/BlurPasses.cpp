// The blur's passes, compiled once per instruction set like the row loops (see PixelRows.cpp). Every average and
// every conversion gives, to the bit, the integer or double expression in its comment.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/raster/BlurPasses.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <hwy/highway.h>

#include "platform/raster/BlurPasses.h"
#include "platform/raster/PixelVectors-inl.h"

HWY_BEFORE_NAMESPACE();
namespace raster::HWY_NAMESPACE {

using blur::kChannels;

// Four 32-bit lanes: one pixel's channels.
using DPixel = hn::CappedTag<std::uint32_t, kChannels>;

// floor(n / divisor) for n < 2^31 and quotients below 2^20: the float estimate is within 0.2 of the quotient, so
// one correction either way by the remainder makes it exact.
template <class D>
class ExactDivider {
 public:
  ExactDivider(D, std::uint32_t divisor)
      : fDivisor(hn::Set(DI(), static_cast<std::int32_t>(divisor))),
        fInverse(hn::Set(DF(), 1.0f / static_cast<float>(divisor))) {}

  hn::Vec<D> operator()(hn::Vec<D> n) const {
    const DI di;
    const auto numerator = hn::BitCast(di, n);
    auto q = hn::ConvertTo(di, hn::ConvertTo(DF(), numerator) * fInverse);
    const auto remainder = numerator - q * fDivisor;
    q = q + hn::VecFromMask(di, remainder < hn::Zero(di));
    q = q - hn::VecFromMask(di, remainder > fDivisor - hn::Set(di, 1));
    return hn::BitCast(D(), q);
  }

 private:
  using DI = hn::RebindToSigned<D>;
  using DF = hn::RebindToFloat<D>;
  hn::Vec<DI> fDivisor;
  hn::Vec<DF> fInverse;
};

// (sum + radius) / (2 radius + 1), which is the blur's sum / width rounded to nearest.
template <class D>
class BoxAverage {
 public:
  BoxAverage(D d, int radius)
      : fRadius(hn::Set(d, static_cast<std::uint32_t>(radius))),
        fDivide(d, static_cast<std::uint32_t>(2 * radius + 1)) {}
  hn::Vec<D> operator()(hn::Vec<D> sum) const { return fDivide(sum + fRadius); }

 private:
  hn::Vec<D> fRadius;
  ExactDivider<D> fDivide;
};

// 32-bit lanes of at most 65535 as 16-bit lanes, and back.
template <class D>
HWY_INLINE hn::Vec<hn::Rebind<std::uint16_t, D>> Narrowed(D, hn::Vec<D> v) {
  return hn::DemoteTo(hn::Rebind<std::uint16_t, D>(), hn::BitCast(hn::RebindToSigned<D>(), v));
}

template <class D>
HWY_INLINE hn::Vec<D> Widened(D d, const std::uint16_t* p) {
  return hn::PromoteTo(d, hn::LoadU(hn::Rebind<std::uint16_t, D>(), p));
}

// Calls body(pixels, plane values) on the row's pixels a vector at a time; the last, partial vector goes through
// buffers of a whole vector, copied in before and out after (body reads and writes only through its pointers).
template <class Pixel, class Value, class Body>
HWY_INLINE void ForPixelVectors(Pixel* pixels, Value* plane, int width, const Body& body) {
  const std::size_t lanes = hn::Lanes(DU());
  const auto total = static_cast<std::size_t>(std::max(width, 0));
  std::size_t i = 0;
  for (; i + lanes <= total; i += lanes) body(pixels + i, plane + i * kChannels);
  if (i == total) return;
  constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(std::uint32_t);
  HWY_ALIGN std::uint32_t pixelBuffer[kMaxLanes] = {};
  HWY_ALIGN std::uint16_t planeBuffer[kMaxLanes * kChannels] = {};
  const std::size_t rest = total - i;
  std::copy_n(pixels + i, rest, pixelBuffer);
  std::copy_n(plane + i * kChannels, rest * kChannels, planeBuffer);
  body(pixelBuffer, planeBuffer);
  if constexpr (!std::is_const_v<Pixel>) std::copy_n(pixelBuffer, rest, pixels + i);
  if constexpr (!std::is_const_v<Value>) std::copy_n(planeBuffer, rest * kChannels, plane + i * kChannels);
}

void PremultiplyRow(std::uint16_t* to, const std::uint32_t* from, int width) {
  const DU du;
  const hn::Rebind<std::uint16_t, DU> d16;
  ForPixelVectors(from, to, width, [&](const std::uint32_t* pixels, std::uint16_t* plane) HWY_ATTR {
    const VU p = hn::LoadU(du, pixels);
    const VU alpha = hn::ShiftRight<24>(p);
    hn::StoreInterleaved4(Narrowed(du, Channel<16>(p) * alpha), Narrowed(du, Channel<8>(p) * alpha),
                          Narrowed(du, Channel<0>(p) * alpha), Narrowed(du, alpha * Splat(255)), d16, plane);
  });
}

// min(255, (uint32_t)(channel * (255.0 / alpha255) + 0.5)) in doubles, as written.
struct StraightChannel {
  template <class DD, class V>
  HWY_INLINE V operator()(DD dd, V channel, V alpha255, V) const {
    return hn::Trunc(channel * (hn::Set(dd, 255.0) / alpha255) + hn::Set(dd, 0.5));
  }
};

void StraightRow(std::uint32_t* to, const std::uint16_t* from, int width) {
  const DU du;
  const DI di;
  const hn::Rebind<std::uint16_t, DU> d16;
  const ExactDivider<DU> div255(du, 255);
  ForPixelVectors(to, from, width, [&](std::uint32_t* pixels, const std::uint16_t* plane) HWY_ATTR {
    hn::Vec<decltype(d16)> red, green, blue, alpha;
    hn::LoadInterleaved4(d16, plane, red, green, blue, alpha);
    const VU alpha255 = hn::PromoteTo(du, alpha);
    const VI divisor = hn::BitCast(di, hn::Max(alpha255, Splat(1)));  // alpha 0 gives 0 below
    const auto straight = [&](auto channel) HWY_ATTR {
      const VI value = InDoubles(hn::BitCast(di, hn::PromoteTo(du, channel)), divisor, divisor, StraightChannel());
      return hn::Min(hn::BitCast(du, value), Splat(255));
    };
    const VU pixel = hn::ShiftLeft<24>(div255(alpha255 + Splat(127))) | hn::ShiftLeft<16>(straight(red)) |
                     hn::ShiftLeft<8>(straight(green)) | straight(blue);
    hn::StoreU(hn::IfThenZeroElse(alpha255 == hn::Zero(du), pixel), du, pixels);
  });
}

// Box sums across a row as differences of running totals: totals[k] is the sum of the first k values of the row
// with `radius` copies of its first pixel before it and radius + 1 of its last after it (wrapping in 32 bits does
// no harm: every difference taken is below 2^32). The totals are one sequential pass, the differences and averages
// full vectors.
void BoxRows(const std::uint16_t* in, std::uint16_t* out, int width, int y0, int y1, int radius) {
  const DU du;
  const DPixel dPixel;
  const BoxAverage<DU> average(du, radius);
  const BoxAverage<DPixel> pixelAverage(dPixel, radius);
  const std::size_t window = static_cast<std::size_t>(2 * radius + 1) * kChannels;
  const std::size_t rowLength = static_cast<std::size_t>(width) * kChannels;
  thread_local std::vector<std::uint32_t> totals;
  totals.resize(rowLength + window + kChannels);
  for (int y = y0; y < y1; ++y) {
    const std::uint16_t* row = in + static_cast<std::size_t>(y) * rowLength;
    for (std::size_t c = 0; c < kChannels; c += hn::Lanes(dPixel)) {
      std::uint32_t* total = totals.data() + c;
      auto sum = hn::Zero(dPixel);
      const auto add = [&](const std::uint16_t* pixel) HWY_ATTR {
        hn::StoreU(sum, dPixel, total);
        total += kChannels;
        sum = sum + Widened(dPixel, pixel + c);
      };
      for (int k = 0; k < radius; ++k) add(row);
      for (std::size_t x = 0; x < rowLength; x += kChannels) add(row + x);
      for (int k = 0; k <= radius; ++k) add(row + rowLength - kChannels);
      hn::StoreU(sum, dPixel, total);
    }
    std::uint16_t* to = out + static_cast<std::size_t>(y) * rowLength;
    const auto averages = [&](auto d, const auto& averageOf, std::size_t from) HWY_ATTR {
      const std::size_t lanes = hn::Lanes(d);
      for (; from + lanes <= rowLength; from += lanes) {
        const auto boxSum = hn::LoadU(d, totals.data() + from + window) - hn::LoadU(d, totals.data() + from);
        hn::StoreU(Narrowed(d, averageOf(boxSum)), hn::Rebind<std::uint16_t, decltype(d)>(), to + from);
      }
      return from;
    };
    averages(dPixel, pixelAverage, averages(du, average, 0));
  }
}

// Adds the plane values of [from, to) of `row` to the sums, or steps the sums down one row: writes the averages of
// `sums` to `out`, then adds `entering` and takes away `leaving`. Whole vectors of D from `from` on; returns where
// they end.
template <class D>
std::size_t StepColumns(D d, std::uint32_t* sums, const std::uint16_t* entering, const std::uint16_t* leaving,
                        std::uint16_t* out, const BoxAverage<D>& average, std::size_t from, std::size_t to) {
  const std::size_t lanes = hn::Lanes(d);
  for (; from + lanes <= to; from += lanes) {
    const auto sum = hn::LoadU(d, sums + from);
    if (out != nullptr) hn::StoreU(Narrowed(d, average(sum)), hn::Rebind<std::uint16_t, D>(), out + from);
    auto next = sum + Widened(d, entering + from);
    if (leaving != nullptr) next = next - Widened(d, leaving + from);
    hn::StoreU(next, d, sums + from);
  }
  return from;
}

void BoxColumns(const std::uint16_t* in, std::uint16_t* out, int width, int height, int x0, int x1, int radius) {
  const DU du;
  const DPixel dPixel;
  const BoxAverage<DU> average(du, radius);
  const BoxAverage<DPixel> pixelAverage(dPixel, radius);
  const std::size_t rowLength = static_cast<std::size_t>(width) * kChannels;
  const auto first = static_cast<std::size_t>(x0) * kChannels;
  const auto count = static_cast<std::size_t>(x1 - x0) * kChannels;
  const auto rowAt = [&](int y) {
    return in + static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * rowLength + first;
  };
  // Whole vectors, then whole pixels.
  const auto step = [&](std::uint32_t* sums, const std::uint16_t* entering, const std::uint16_t* leaving,
                        std::uint16_t* to) HWY_ATTR {
    const std::size_t done = StepColumns(du, sums, entering, leaving, to, average, 0, count);
    StepColumns(dPixel, sums, entering, leaving, to, pixelAverage, done, count);
  };
  thread_local std::vector<std::uint32_t> sums;
  sums.assign(count, 0);
  for (int k = -radius; k <= radius; ++k) step(sums.data(), rowAt(k), nullptr, nullptr);
  for (int y = 0; y < height; ++y) {
    step(sums.data(), rowAt(y + radius + 1), rowAt(y - radius), out + static_cast<std::size_t>(y) * rowLength + first);
  }
}

}  // namespace raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace raster::blur {

HWY_EXPORT(PremultiplyRow);
HWY_EXPORT(StraightRow);
HWY_EXPORT(BoxRows);
HWY_EXPORT(BoxColumns);

void premultiplyRow(std::uint16_t* to, const std::uint32_t* from, int width) {
  HWY_DYNAMIC_DISPATCH(PremultiplyRow)(to, from, width);
}

void straightRow(std::uint32_t* to, const std::uint16_t* from, int width) {
  HWY_DYNAMIC_DISPATCH(StraightRow)(to, from, width);
}

void boxRows(const std::uint16_t* in, std::uint16_t* out, int width, int y0, int y1, int radius) {
  HWY_DYNAMIC_DISPATCH(BoxRows)(in, out, width, y0, y1, radius);
}

void boxColumns(const std::uint16_t* in, std::uint16_t* out, int width, int height, int x0, int x1, int radius) {
  HWY_DYNAMIC_DISPATCH(BoxColumns)(in, out, width, height, x0, x1, radius);
}

}  // namespace raster::blur
#endif
