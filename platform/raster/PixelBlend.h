// Exact per-pixel arithmetic for alpha targets (render targets, which must reproduce images exactly): a source
// sample as weighted, alpha-premultiplied sums over its texels, the draw opacity, and the "over" blend.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace raster::blend {

// x / 255 rounded to nearest, for x in [0, 255 * 255 * 255].
constexpr std::uint32_t div255(std::uint32_t x) { return (x + 127) / 255; }

constexpr std::uint32_t channel(std::uint32_t x) { return std::min(x, 255u); }

constexpr std::uint32_t alphaOf(std::uint32_t p) { return p >> 24; }
constexpr std::uint32_t redOf(std::uint32_t p) { return (p >> 16) & 0xFF; }
constexpr std::uint32_t greenOf(std::uint32_t p) { return (p >> 8) & 0xFF; }
constexpr std::uint32_t blueOf(std::uint32_t p) { return p & 0xFF; }

constexpr std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// A source sample: over its texels, the sums of weight * alpha * channel and of weight * alpha. The weights of a
// sample add up to a fixed total: 1 for a single texel.
struct Sums {
  std::uint64_t r = 0, g = 0, b = 0, a = 0;
};

// One texel, weight 1.
constexpr Sums fromTexel(std::uint32_t p) {
  const std::uint32_t a = alphaOf(p);
  return {redOf(p) * a, greenOf(p) * a, blueOf(p) * a, a};
}

// Alpha target: colour premultiplied by alpha (0..255 * 255) and alpha (0..255), each an integer.
struct Premultiplied {
  std::uint32_t r = 0, g = 0, b = 0, a = 0;
};

// Rounds the sums to integers. The channels are rederived from the unrounded ratio channel / alpha, so dividing
// them by the rounded alpha gives back a texel's colour exactly.
template <std::uint64_t kTotal>
Premultiplied rounded(const Sums& s) {
  if constexpr (kTotal == 1) {
    return {static_cast<std::uint32_t>(s.r), static_cast<std::uint32_t>(s.g), static_cast<std::uint32_t>(s.b),
            static_cast<std::uint32_t>(s.a)};
  } else {
    if (s.a == 0) return {};
    const auto alpha = static_cast<std::uint32_t>((s.a + kTotal / 2) / kTotal);
    const double scale = static_cast<double>(alpha) / static_cast<double>(s.a);
    const auto scaled = [&](std::uint64_t sum) { return static_cast<std::uint32_t>(std::lround(sum * scale)); };
    return {scaled(s.r), scaled(s.g), scaled(s.b), alpha};
  }
}

constexpr Premultiplied withOpacity(Premultiplied s, std::uint32_t opacity) {
  if (opacity == 255) return s;
  return {div255(s.r * opacity), div255(s.g * opacity), div255(s.b * opacity), div255(s.a * opacity)};
}

// The "over" operator on straight colours: outA = sa + dA (1 - sa), out = (src sa + dst dA (1 - sa)) / outA.
constexpr std::uint32_t overAlpha(std::uint32_t dst, Premultiplied s) {
  if (s.a == 0) return dst;
  // Scaled by 255: the covered share of the source plus the visible share of what was there.
  const std::uint32_t kept = alphaOf(dst) * (255 - s.a);
  const std::uint32_t total = s.a * 255 + kept;
  // The common cases (opaque source or target) have total 255 * 255: a constant divisor.
  const auto divide = [&](std::uint32_t x) {
    return total == 255 * 255 ? (x + 32512) / 65025 : (x + total / 2) / total;
  };
  const auto mix = [&](std::uint32_t source, std::uint32_t was) { return channel(divide(source * 255 + was * kept)); };
  return pack(div255(total), mix(s.r, redOf(dst)), mix(s.g, greenOf(dst)), mix(s.b, blueOf(dst)));
}

}  // namespace raster::blend
