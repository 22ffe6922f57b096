/*
 * Checks that splitting work into row bands changes nothing. BandPool hands a callback bands of a
 * given height, and DrawBatch runs queued image draws over a surface through such a pool. The
 * first test counts visits to each row, and the second compares a batch's result with the same
 * draws applied one by one over the full height.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/raster/RasterTestFrames.h"
#include "platform/raster/RasterTestImages.h"
#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

using namespace raster::testing;

TEST(BandPoolTest, BandsCoverEveryRowOnce) {
  // With zero threads the pool picks its own count, at most 8 as checked below; at height 0 it
  // must call no band.
  for (const int threads : {0, 1, 3, 8}) {
    BandPool pool(threads);
    EXPECT_GE(pool.threads(), 1);
    EXPECT_LE(pool.threads(), threads == 0 ? 8 : threads);
    for (const int height : {0, 1, 15, 16, 17, 100, 1280}) {
      // Counters are atomic because bands may run on different threads at once; each row must be
      // counted exactly once.
      std::vector<std::atomic<int>> visits(static_cast<std::size_t>(height));
      pool.run(height, [&](int y0, int y1) {
        EXPECT_LT(y0, y1);
        for (int y = y0; y < y1; ++y) visits[static_cast<std::size_t>(y)].fetch_add(1);
      });
      for (int y = 0; y < height; ++y) ASSERT_EQ(visits[static_cast<std::size_t>(y)].load(), 1) << threads << " " << y;
    }
  }
}

TEST(DrawBatchTest, BandsGiveTheSequentialResult) {
  const Surface sprite = mixedSprite();
  const Surface tile = mixedTile();
  const std::vector<ImageDraw> draws = mixedDraws(sprite, tile);
  for (const bool targetAlpha : {false, true}) {
    Surface expected = mixedTarget(targetAlpha);
    // The unchanged copy gives each pool size the same starting pixels.
    const Surface untouched = expected;
    for (const ImageDraw& draw : draws) drawImage(expected, draw, 0, expected.height());
    for (const int threads : {1, 3, 8}) {
      BandPool pool(threads);
      Surface actual = untouched;
      DrawBatch batch;
      for (const ImageDraw& draw : draws) batch.add(draw);
      batch.execute(actual, pool);
      EXPECT_TRUE(batch.empty());
      EXPECT_TRUE(samePixels(expected, actual)) << "threads " << threads << " target alpha " << targetAlpha;
    }
  }
}

}  // namespace
}  // namespace raster
