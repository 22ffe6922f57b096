#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/raster/RasterTestImages.h"
#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

using namespace raster::testing;

TEST(BandPoolTest, BandsCoverEveryRowOnce) {
  for (const int threads : {0, 1, 3, 8}) {
    BandPool pool(threads);
    EXPECT_GE(pool.threads(), 1);
    EXPECT_LE(pool.threads(), threads == 0 ? 8 : threads);
    for (const int height : {0, 1, 15, 16, 17, 100, 1280}) {
      std::vector<std::atomic<int>> visits(static_cast<std::size_t>(height));
      pool.run(height, [&](int y0, int y1) {
        EXPECT_LT(y0, y1);
        for (int y = y0; y < y1; ++y) visits[static_cast<std::size_t>(y)].fetch_add(1);
      });
      for (int y = 0; y < height; ++y) ASSERT_EQ(visits[static_cast<std::size_t>(y)].load(), 1) << threads << " " << y;
    }
  }
}

// Overlapping draws of every kind, in an order that matters (later ones cover earlier ones).
std::vector<ImageDraw> mixedDraws(const Surface& sprite, const Surface& tile) {
  std::vector<ImageDraw> draws;
  for (int i = 0; i < 60; ++i) {
    ImageDraw draw;
    switch (i % 4) {
      case 0:
        draw = makeTransformedDraw(whole(sprite), (i * 37) % 96, (i * 53) % 150, 8, 8, 1 + (i % 3) * 0.6,
                                   1 + (i % 5) * 0.3, i * 0.41);
        break;
      case 1:
        draw = makeStretchedDraw(whole(tile), (i * 13) % 90, (i * 29) % 140, (i * 13) % 90 - 30, (i * 29) % 140 + 41);
        break;
      case 2:
        draw = makePlainDraw(SourceRect{&sprite, 3, 2, 10, 12}, (i * 19) % 100 - 5, (i * 31) % 150 - 5);
        break;
      default:
        draw = makeTransformedDraw(whole(tile), (i * 7) % 96, (i * 11) % 150, 0, 0, 2.5, 2.5, -i * 0.2);
        break;
    }
    draw.bilinear = i % 3 != 0;
    draw.useImageAlpha = i % 7 != 0;
    draw.opacity = 60 + (i * 23) % 196;
    draws.push_back(draw);
  }
  return draws;
}

TEST(DrawBatchTest, BandsGiveTheSequentialResult) {
  const Surface sprite = patterned(16, 16, 21);
  const Surface tile = patterned(5, 7, 22);
  const std::vector<ImageDraw> draws = mixedDraws(sprite, tile);
  for (const bool targetAlpha : {false, true}) {
    Surface expected = patterned(96, 150, 23);
    expected.setHasAlpha(targetAlpha);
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
