#include "platform/raster/Rasterizer.h"

namespace raster {

void DrawBatch::execute(Surface& target, BandPool& pool) {
  // Every band replays all draws in order; a band only touches its own rows, so the result does not depend on how
  // the rows were split.
  pool.run(target.height(), [&](int y0, int y1) {
    for (const ImageDraw& draw : fDraws) drawImage(target, draw, y0, y1);
  });
  fDraws.clear();
}

}  // namespace raster
