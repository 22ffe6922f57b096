#include "platform/raster/Surface.h"

#include <algorithm>

namespace raster {

Surface::Surface(int width, int height, std::uint32_t fill)
    : fWidth(std::max(width, 0)),
      fHeight(std::max(height, 0)),
      fPixels(static_cast<std::size_t>(fWidth) * static_cast<std::size_t>(fHeight), fill) {}

void Surface::fill(std::uint32_t value) { std::fill(fPixels.begin(), fPixels.end(), value); }

}  // namespace raster
