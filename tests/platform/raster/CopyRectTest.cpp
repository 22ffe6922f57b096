/*
 * Tests copyRect, which copies the source rectangle [x1, x2) x [y1, y2) so that its corner (x1,
 * y1) lands on the destination's top-left pixel, clipped to both surfaces. A parameterised suite
 * copies a 4 x 3 text image into a white destination for rectangles that are inside, off the
 * edges, reversed or fully outside. Two more tests cover alpha handling on every instruction set
 * and copies of a surface onto itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster/EveryTarget.h"
#include "platform/raster/RasterTestImages.h"
#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

using namespace raster::testing;

// One case: the source rectangle, whose second corner is exclusive, and the destination rows
// expected afterwards.
struct CopyCase {
  std::string name;
  int x1, y1, x2, y2;
  std::vector<std::string> expected;  // the 4 x 3 destination, which starts all white
};

class CopyRectTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyRectTest, ReplacesTheClippedRectangle) {
  const CopyCase& c = GetParam();
  const Surface from = fromText({"RGB.", "GBR.", "BRG."});
  Surface to(4, 3, kWhite);
  copyRect(from, c.x1, c.y1, c.x2, c.y2, to);
  EXPECT_EQ(asText(to), c.expected);
}

// For OffLeftAndTop, source (-1, -1) maps to (0, 0), so the first row and column get no texel and
// stay white, and source (0, 0) lands at (1, 1).
INSTANTIATE_TEST_SUITE_P(Cases, CopyRectTest,
                         ::testing::Values(CopyCase{"Whole", 0, 0, 4, 3, {"RGB.", "GBR.", "BRG."}},
                                           CopyCase{"Inner", 1, 1, 3, 3, {"BRWW", "RGWW", "WWWW"}},
                                           CopyCase{"OffLeftAndTop", -1, -1, 2, 2, {"WWWW", "WRGW", "WGBW"}},
                                           CopyCase{"OffRightAndBottom", 2, 1, 9, 9, {"R.WW", "G.WW", "WWWW"}},
                                           CopyCase{"LargerThanDestination", -2, 0, 9, 3, {"WWRG", "WWGB", "WWBR"}},
                                           CopyCase{"Reversed", 3, 3, 0, 0, {"WWWW", "WWWW", "WWWW"}},
                                           CopyCase{"FullyOutside", 5, 0, 9, 3, {"WWWW", "WWWW", "WWWW"}}),
                         [](const auto& info) { return info.param.name; });

// 37 pixels a row: whole vectors and a partial one on every instruction set.
TEST(CopyRectTargetTest, AlphaIsCopiedOrForcedOpaque) {
  onEveryTarget([] {
    const Surface from = patterned(37, 2, 6);
    Surface alphaTarget(37, 2, kClear);
    copyRect(from, 0, 0, 37, 2, alphaTarget);
    EXPECT_TRUE(samePixels(alphaTarget, from));
    Surface opaqueTarget(37, 2, kBlack);
    // Without alpha the copy sets every alpha byte to 0xFF instead of copying it, as the loop
    // below checks.
    opaqueTarget.setHasAlpha(false);
    copyRect(from, 0, 0, 37, 2, opaqueTarget);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 37; ++x) ASSERT_EQ(opaqueTarget.pixel(x, y), from.pixel(x, y) | 0xFF000000u) << x << "," << y;
    }
  });
}

// Copying a surface onto itself moves the rectangle as if read before written.
TEST(CopyRectTargetTest, OverlappingCopyWithinOneSurface) {
  Surface surface = fromText({"RGB.", "GBR.", "BRG."});
  copyRect(surface, 1, 1, 4, 3, surface);
  EXPECT_EQ(asText(surface), (std::vector<std::string>{"BR..", "RG..", "BRG."}));
  Surface shifted = fromText({"RGB.", "GBR.", "BRG."});
  // Destination row 2 must read the original row 1 "GBR.", giving "BGBR"; reading the already
  // overwritten row would give "BGRG".
  copyRect(shifted, -1, -1, 3, 2, shifted);
  EXPECT_EQ(asText(shifted), (std::vector<std::string>{"RGB.", "GRGB", "BGBR"}));
}

}  // namespace
}  // namespace raster
