#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/raster/PixelRows.h"
#include "platform/raster/Rasterizer.h"

namespace raster {

void copyRect(const Surface& from, int x1, int y1, int x2, int y2, Surface& to) {
  // Source columns and rows that exist in `from` and land inside `to` (which receives them at (0, 0)).
  const std::int64_t sx0 = std::max<std::int64_t>(x1, 0);
  const std::int64_t sy0 = std::max<std::int64_t>(y1, 0);
  const std::int64_t sx1 = std::min<std::int64_t>({x2, from.width(), std::int64_t{x1} + to.width()});
  const std::int64_t sy1 = std::min<std::int64_t>({y2, from.height(), std::int64_t{y1} + to.height()});
  if (sx0 >= sx1 || sy0 >= sy1) return;
  const auto count = static_cast<std::size_t>(sx1 - sx0);
  const auto copyRow = [&](std::int64_t sy) {
    std::uint32_t* out = to.row(static_cast<int>(sy - y1)) + (sx0 - x1);
    // memmove: `from` and `to` may be the same surface.
    std::memmove(out, from.row(static_cast<int>(sy)) + sx0, count * sizeof(std::uint32_t));
    if (!to.hasAlpha()) rows::makeOpaque(out, static_cast<int>(count));
  };
  // Within one surface, walk away from the rows still to be read.
  if (y1 >= 0) {
    for (std::int64_t sy = sy0; sy < sy1; ++sy) copyRow(sy);
  } else {
    for (std::int64_t sy = sy1 - 1; sy >= sy0; --sy) copyRow(sy);
  }
}

}  // namespace raster
