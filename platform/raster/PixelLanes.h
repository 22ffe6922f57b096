// Fast per-pixel arithmetic for opaque targets (the back buffer, drawn every frame): the four channels of two
// pixels in the 16-bit lanes of one vector (GCC vector extensions: SSE2 on x86-64, NEON on ARM), colour
// premultiplied by alpha and kept to 8 bits, which is all an opaque result needs.
#pragma once

#include <cstdint>
#include <cstring>

namespace raster::lanes {

// Lanes 0..3: blue, green, red, alpha of the first pixel; 4..7 the second.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));

inline Lanes splat(std::uint32_t value) { return Lanes{} + static_cast<std::uint16_t>(value); }

// Two pixels, the first in the low half.
inline Lanes widen(std::uint64_t both) {
  Bytes bytes;
  std::memcpy(&bytes, &both, sizeof bytes);
  return __builtin_convertvector(bytes, Lanes);
}

inline std::uint32_t narrowFirst(Lanes lanes) {
  const Bytes bytes = __builtin_convertvector(lanes, Bytes);
  std::uint32_t pixel;
  std::memcpy(&pixel, &bytes, sizeof pixel);
  return pixel;
}

// Lane permutation with constant indexes, in the spelling of each compiler (the fuzz build uses clang).
#if defined(__clang__)
#define VK_SHUFFLE_LANES(v, i0, i1, i2, i3, i4, i5, i6, i7) __builtin_shufflevector(v, v, i0, i1, i2, i3, i4, i5, i6, i7)
#else
#define VK_SHUFFLE_LANES(v, i0, i1, i2, i3, i4, i5, i6, i7) __builtin_shuffle(v, Lanes{i0, i1, i2, i3, i4, i5, i6, i7})
#endif

// x / 255 rounded to nearest in every lane, for x <= 255 * 255.
inline Lanes div255(Lanes x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Colour times alpha / 255; the alpha lanes keep their value (times 255 / 255).
inline Lanes premultiplied(Lanes pixels) {
  const Lanes alpha = VK_SHUFFLE_LANES(pixels, 3, 3, 3, 3, 7, 7, 7, 7);
  const Lanes scale =
      (alpha & Lanes{0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0}) | Lanes{0, 0, 0, 255, 0, 0, 0, 255};
  return div255(pixels * scale);
}

// Premultiplied bilinear sample of two pairs of neighbouring texels (left one in the low half) with fractions
// fx, fy in 0..255: each weighted sum stays below 255 * 256, inside 16 bits. Result in lanes 0..3.
inline Lanes bilinear(std::uint64_t topPair, std::uint64_t bottomPair, std::uint32_t fx, std::uint32_t fy) {
  const Lanes top = premultiplied(widen(topPair));
  const Lanes bottom = premultiplied(widen(bottomPair));
  const Lanes column = (top * splat(256 - fy) + bottom * splat(fy) + 128) >> 8;
  const auto left = static_cast<std::uint16_t>(256 - fx);
  const auto right = static_cast<std::uint16_t>(fx);
  const Lanes weighted = column * Lanes{left, left, left, left, right, right, right, right};
  return (weighted + VK_SHUFFLE_LANES(weighted, 4, 5, 6, 7, 0, 1, 2, 3) + 128) >> 8;
}

// Premultiplied sample (lanes 0..3) times opacity, over an opaque pixel: out = src + dst * (1 - srcAlpha).
// A premultiplied channel never exceeds its alpha, so no lane passes 255.
inline std::uint32_t overOpaque(std::uint32_t dst, Lanes sample, std::uint32_t opacity) {
  if (opacity != 255) sample = div255(sample * splat(opacity));
  if (sample[3] == 0) return dst | 0xFF000000u;
  const Lanes keep = 255 - VK_SHUFFLE_LANES(sample, 3, 3, 3, 3, 3, 3, 3, 3);
  return narrowFirst(sample + div255(widen(dst) * keep)) | 0xFF000000u;
}

}  // namespace raster::lanes
