// The passes of the Gaussian blur over a plane of premultiplied 16-bit channels, four per pixel: red, green and
// blue times alpha (0..255 * 255), then alpha times 255. Vectorised for the CPU they run on, like the row loops;
// each works on the rows or columns it is given, so that bands of them run on several threads.
#pragma once

#include <cstdint>

namespace raster::blur {

constexpr int kChannels = 4;

// A plane row from `width` surface pixels.
void premultiplyRow(std::uint16_t* to, const std::uint32_t* from, int width);

// `width` surface pixels from a plane row: colour = channel * 255 / alpha rounded (at most 255), alpha / 255
// rounded; a pixel without alpha becomes 0.
void straightRow(std::uint32_t* to, const std::uint16_t* from, int width);

// Box average across each of the plane rows [y0, y1) of `width` pixels, per channel: (sum of the 2 radius + 1
// values around + radius) / (2 radius + 1), values beyond the row's ends repeating its end pixels.
void boxRows(const std::uint16_t* in, std::uint16_t* out, int width, int y0, int y1, int radius);

// The same box average down the pixel columns [x0, x1) of a plane of width x height pixels.
void boxColumns(const std::uint16_t* in, std::uint16_t* out, int width, int height, int x0, int x1, int radius);

}  // namespace raster::blur
