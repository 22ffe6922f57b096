/*
 * Sizes a surface's pixel storage and fills whole rows of it through the vectorised row filler.
 */
#include "platform/raster/Surface.h"

#include <algorithm>

#include "platform/raster/PixelRows.h"

namespace raster {

// Negative sizes clamp to 0, which leaves no pixels; the pixel count is multiplied in size_t.
Surface::Surface(int width, int height, std::uint32_t fill)
    : fWidth(std::max(width, 0)),
      fHeight(std::max(height, 0)),
      fPixels(static_cast<std::size_t>(fWidth) * static_cast<std::size_t>(fHeight), fill) {}

void Surface::fillRows(std::uint32_t value, int y0, int y1) {
  for (int y = std::max(y0, 0); y < std::min(y1, fHeight); ++y) rows::fillRow(row(y), fWidth, value);
}

}  // namespace raster
