#include <algorithm>

#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

// A band is drawn in slices this large (bytes of target), every draw into one slice before the next, so that the
// pixels that overlapping draws blend into stay in the core's own cache.
constexpr int kSliceBytes = 256 * 1024;

}  // namespace

void DrawBatch::execute(Surface& target, BandPool& pool) {
  // Every band replays all draws in order; a band only touches its own rows, so the result does not depend on how
  // the rows were split.
  const int sliceRows =
      std::max(1, kSliceBytes / static_cast<int>(sizeof(std::uint32_t)) / std::max(target.width(), 1));
  pool.run(target.height(), [&](int y0, int y1) {
    for (int sliceY0 = y0; sliceY0 < y1; sliceY0 += sliceRows) {
      const int sliceY1 = std::min(sliceY0 + sliceRows, y1);
      for (const ImageDraw& draw : fDraws) drawImage(target, draw, sliceY0, sliceY1);
    }
  });
  fDraws.clear();
}

}  // namespace raster
