/*
 * Checks Surface::fillRows on a 37 × 5 patterned surface, on every instruction set this CPU has.
 * In each case the rows in [filledFrom, filledTo) must take the fill colour, and every other pixel
 * must keep its old value. The cases request rows past both edges, which must be clipped to the
 * surface, and empty, reversed and wholly outside ranges, none of which may change anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster/EveryTarget.h"
#include "platform/raster/RasterTestImages.h"
#include "platform/raster/Surface.h"

namespace raster {
namespace {

using namespace raster::testing;

struct FillCase {
  std::string name;
  int y0, y1;
  int filledFrom, filledTo;  // the rows that must change
};

class FillRowsTest : public ::testing::TestWithParam<FillCase> {};

// 37 pixels: whole vectors and a partial one on every instruction set.
TEST_P(FillRowsTest, FillsExactlyTheRowsOnTheSurface) {
  const FillCase& c = GetParam();
  onEveryTarget([&] {
    Surface surface = patterned(37, 5, 4);
    // A copy taken before the fill, to check that the untouched pixels keep their values.
    const Surface before = surface;
    surface.fillRows(0x80123456u, c.y0, c.y1);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 37; ++x) {
        // Half-open, matching fillRows' [y0, y1); the empty cases use 0, 0, so no row counts as
        // filled.
        const bool filled = y >= c.filledFrom && y < c.filledTo;
        ASSERT_EQ(surface.pixel(x, y), filled ? 0x80123456u : before.pixel(x, y)) << x << "," << y;
      }
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, FillRowsTest,
                         ::testing::Values(FillCase{"All", 0, 5, 0, 5}, FillCase{"Middle", 1, 3, 1, 3},
                                           FillCase{"BeyondBothEdges", -4, 99, 0, 5}, FillCase{"Empty", 3, 3, 0, 0},
                                           FillCase{"Reversed", 4, 1, 0, 0}, FillCase{"Outside", 7, 9, 0, 0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace raster
