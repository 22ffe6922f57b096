/*
 * Tests drawImage and the plain, stretched and transformed draw builders on Surface targets.
 * Placement cases check rotation direction, pivot and scale to the pixel with nearest sampling.
 * Equivalence cases check that draws landing each texel on one whole pixel match the plain draw,
 * and blend cases check the alpha and opacity rules through every builder. Further tests cover
 * bilinear edge colour, mirrored stretches, clipping, degenerate and out-of-range draws, and a
 * one-texel-wide bilinear stretch, some of them run on every instruction set through
 * onEveryTarget.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/raster/EveryTarget.h"
#include "platform/raster/RasterTestImages.h"
#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

using namespace raster::testing;

constexpr double kPi = std::numbers::pi;

// Without alpha on the target, its stored alpha is ignored in blending (see
// OpaqueTargetIgnoresItsAlpha), so expected values depend only on colour.
Surface opaqueTarget(int width, int height, std::uint32_t fill = kBlack) {
  Surface target(width, height, fill);
  target.setHasAlpha(false);
  return target;
}

// The last two drawImage arguments limit the rows written; this helper passes the whole target as
// a single band.
void drawAll(Surface& target, const ImageDraw& draw) { drawImage(target, draw, 0, target.height()); }

// --- Placement: rotation direction, pivot and scale, to the pixel (nearest sampling) -------------------------------

struct PlacementCase {
  std::string name;
  // The pivot (px, py), in image pixels, is placed at (x, y); the image is scaled by (sx, sy) in
  // image space, then turned by angle radians, positive being clockwise on screen.
  double x, y, px, py, sx, sy, angle;
  std::vector<std::string> image;
  std::vector<std::string> expected;
};

const std::vector<std::string> kMarked = {"RGGB", "GGGG", "GGGG", "GGGG"};  // R top-left, B top-right

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, LandsExactlyWhereExpected) {
  const PlacementCase& c = GetParam();
  // In OddSizeCentreQuarter the image spans [2.5, 5.5] both ways, but the turn sends its top edge
  // (inside) to x = 5.5 and its bottom edge (outside) to x = 2.5, so columns 3 to 5 are drawn,
  // while rows 2 to 4 follow the left-edge rule.
  const Surface image = fromText(c.image);
  Surface target = opaqueTarget(8, 8);
  drawAll(target, makeTransformedDraw(whole(image), c.x, c.y, c.px, c.py, c.sx, c.sy, c.angle));
  // In OffCentrePivotHalfTurn, image point (u, v) goes to (5 - u, 7 - v), so the image spans x in
  // [1, 5] and y in [3, 7] and its top-left texel R ends at pixel (4, 6). In StretchedThenTurned,
  // the 8 x 4 scaled image turned a quarter spans x in [2, 6] and y in [0, 8].
  EXPECT_EQ(asText(target), c.expected);
}

// With pivot (2, 2) at (4, 4) and no scale or turn, the 4 x 4 image covers [2, 6) x [2, 6); each
// case below moves, turns or scales that square.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"CentreUnturned",
                      4,
                      4,
                      2,
                      2,
                      1,
                      1,
                      0,
                      kMarked,
                      {"........", "........", "..RGGB..", "..GGGG..", "..GGGG..", "..GGGG..", "........", "........"}},
        // Clockwise on screen: the top edge turns to the right side.
        PlacementCase{"CentreQuarterClockwise",
                      4,
                      4,
                      2,
                      2,
                      1,
                      1,
                      kPi / 2,
                      kMarked,
                      {"........", "........", "..GGGR..", "..GGGG..", "..GGGG..", "..GGGB..", "........", "........"}},
        PlacementCase{"CentreHalfTurn",
                      4,
                      4,
                      2,
                      2,
                      1,
                      1,
                      kPi,
                      kMarked,
                      {"........", "........", "..GGGG..", "..GGGG..", "..GGGG..", "..BGGR..", "........", "........"}},
        PlacementCase{"CentreQuarterAnticlockwise",
                      4,
                      4,
                      2,
                      2,
                      1,
                      1,
                      -kPi / 2,
                      kMarked,
                      {"........", "........", "..BGGG..", "..GGGG..", "..GGGG..", "..RGGG..", "........", "........"}},
        PlacementCase{"FullTurnIsUnturned",
                      4,
                      4,
                      2,
                      2,
                      1,
                      1,
                      2 * kPi,
                      kMarked,
                      {"........", "........", "..RGGB..", "..GGGG..", "..GGGG..", "..GGGG..", "........", "........"}},
        // The image's top-left corner is the pivot, placed at (4, 4); the image swings down and to the left.
        PlacementCase{"CornerPivotQuarter",
                      4,
                      4,
                      0,
                      0,
                      1,
                      1,
                      kPi / 2,
                      kMarked,
                      {"........", "........", "........", "........", "GGGR....", "GGGG....", "GGGG....", "GGGB...."}},
        PlacementCase{"OffCentrePivotHalfTurn",
                      4,
                      4,
                      1,
                      3,
                      1,
                      1,
                      kPi,
                      kMarked,
                      {"........", "........", "........", ".GGGG...", ".GGGG...", ".GGGG...", ".BGGR...", "........"}},
        PlacementCase{"DoubledAboutCentre",
                      4,
                      4,
                      2,
                      2,
                      2,
                      2,
                      0,
                      kMarked,
                      {"RRGGGGBB", "RRGGGGBB", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG", "GGGGGGGG"}},
        // Scaled in image space first (twice as wide), then turned: twice as tall on screen.
        PlacementCase{"StretchedThenTurned",
                      4,
                      4,
                      2,
                      2,
                      2,
                      1,
                      kPi / 2,
                      kMarked,
                      {"..GGGR..", "..GGGR..", "..GGGG..", "..GGGG..", "..GGGG..", "..GGGG..", "..GGGB..", "..GGGB.."}},
        PlacementCase{"NegativeScaleMirrorsVertically",
                      4,
                      4,
                      2,
                      2,
                      1,
                      -1,
                      0,
                      kMarked,
                      {"........", "........", "..GGGG..", "..GGGG..", "..GGGG..", "..RGGB..", "........", "........"}},
        // Odd size: the centre (1.5, 1.5) is sub-pixel; a pixel centre on the image's left or top edge is inside,
        // one on its right or bottom edge outside.
        PlacementCase{"OddSizeCentre",
                      4,
                      4,
                      1.5,
                      1.5,
                      1,
                      1,
                      0,
                      {"RGB", "GGG", "GGG"},
                      {"........", "........", "..RGB...", "..GGG...", "..GGG...", "........", "........", "........"}},
        PlacementCase{
            "OddSizeCentreQuarter",
            4,
            4,
            1.5,
            1.5,
            1,
            1,
            kPi / 2,
            {"RGB", "GGG", "GGG"},
            {"........", "........", "...GGR..", "...GGG..", "...GGB..", "........", "........", "........"}}),
    [](const auto& info) { return info.param.name; });

// --- Equivalences between the builders ----------------------------------------------------------------------------

struct EquivalenceCase {
  std::string name;
  // The builder receives the whole 6 x 5 image; the case's filter and opacity are set on its
  // result afterwards.
  std::function<ImageDraw(const SourceRect&)> make;
  bool bilinear;
  int opacity;
};

class EquivalentToPlainTest : public ::testing::TestWithParam<EquivalenceCase> {};

// Draws that put every image pixel on one whole destination pixel give exactly the plain draw's pixels, for any
// filter, opacity and target.
TEST_P(EquivalentToPlainTest, SamePixelsAsPlainDraw) {
  const EquivalenceCase& c = GetParam();
  const Surface image = patterned(6, 5, 7);
  // Both target kinds are tried, because blending gives different results on them (compare
  // HalfOpacityOverBlack with HalfOpacityIntoTransparent).
  for (const bool targetAlpha : {false, true}) {
    Surface expected = patterned(16, 16, 3);
    expected.setHasAlpha(targetAlpha);
    Surface actual = expected;
    // The reference puts the image's top-left texel at (5, 4). Each case puts it there too: the
    // transformed ones place pivot (3, 2.5) at (8, 6.5), and the stretched one boxes the image
    // into [5, 11) x [4, 9), its own size.
    ImageDraw plain = makePlainDraw(whole(image), 5, 4);
    // Opacity is set on both draws so that only the placement differs between them.
    plain.opacity = c.opacity;
    drawAll(expected, plain);
    ImageDraw draw = c.make(whole(image));
    draw.bilinear = c.bilinear;
    draw.opacity = c.opacity;
    drawAll(actual, draw);
    EXPECT_TRUE(samePixels(expected, actual)) << "target alpha " << targetAlpha;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EquivalentToPlainTest,
    ::testing::Values(
        EquivalenceCase{"TransformedUnturnedNearest",
                        [](const SourceRect& s) { return makeTransformedDraw(s, 8, 6.5, 3, 2.5, 1, 1, 0); }, false,
                        255},
        EquivalenceCase{"TransformedUnturnedBilinearHalfOpacity",
                        [](const SourceRect& s) { return makeTransformedDraw(s, 8, 6.5, 3, 2.5, 1, 1, 0); }, true, 128},
        EquivalenceCase{"TransformedFullTurnBilinear",
                        [](const SourceRect& s) { return makeTransformedDraw(s, 8, 6.5, 3, 2.5, 1, 1, 2 * kPi); }, true,
                        200},
        EquivalenceCase{"StretchedToOwnSizeBilinear",
                        [](const SourceRect& s) { return makeStretchedDraw(s, 5, 4, 11, 9); }, true, 255},
        // A map a rounding error away from a translation takes the general path and must agree with the fast one.
        EquivalenceCase{"NearTranslationBilinear",
                        [](const SourceRect& s) {
                          // Over a 16-pixel target, a change of 1e-13 in these fields moves no
                          // sample by a visible amount, so the result must still match the plain
                          // draw.
                          ImageDraw draw = makePlainDraw(s, 5, 4);
                          draw.toSource.a = 1 + 1e-13;
                          draw.toSource.e = 1 - 1e-13;
                          return draw;
                        },
                        true, 90},
        EquivalenceCase{"NearTranslationNearest",
                        [](const SourceRect& s) {
                          // Only a is changed here, so one axis is off, and with nearest sampling.
                          ImageDraw draw = makePlainDraw(s, 5, 4);
                          draw.toSource.a = 1 + 1e-13;
                          return draw;
                        },
                        false, 255}),
    [](const auto& info) { return info.param.name; });

// --- Blending -------------------------------------------------------------------------------------------------------

struct BuilderCase {
  std::string name;
  std::function<ImageDraw(const SourceRect&)> make;
  bool bilinear;
};

// Every draw covers the target's [2, 6) x [2, 6) fully with a 4 x 4 image.
const std::vector<BuilderCase>& builderCases() {
  // Plain covers [2, 6) directly, and the stretches fill [1, 7) x [0, 8). TurnedBilinear scales
  // the image by 1.5 about its centre to [1, 7) both ways, a square the quarter turn maps onto
  // itself.
  static const std::vector<BuilderCase> cases = {
      {"Plain", [](const SourceRect& s) { return makePlainDraw(s, 2, 2); }, false},
      {"StretchedNearest", [](const SourceRect& s) { return makeStretchedDraw(s, 1, 0, 7, 8); }, false},
      {"StretchedBilinear", [](const SourceRect& s) { return makeStretchedDraw(s, 1, 0, 7, 8); }, true},
      {"TurnedBilinear", [](const SourceRect& s) { return makeTransformedDraw(s, 4, 4, 2, 2, 1.5, 1.5, kPi / 2); },
       true},
      // Large enough that [2, 6) x [2, 6) stays clear of the anti-aliased edge.
      {"SlantedBilinear", [](const SourceRect& s) { return makeTransformedDraw(s, 4, 4, 2, 2, 2, 2, 0.3); }, true},
  };
  return cases;
}

struct BlendCase {
  std::string name;
  // Pixels are 0xAARRGGBB words with alpha in the top byte, as the expected values show;
  // useImageAlpha is the transparency flag named in the cases.
  std::uint32_t imagePixel;
  bool useImageAlpha;
  int opacity;
  bool targetAlpha;
  std::uint32_t targetPixel;
  std::uint32_t expected;
};

class BlendTest : public ::testing::TestWithParam<BlendCase> {};

// A uniform image through every kind of draw: the pixels it covers fully all get the same blend.
TEST_P(BlendTest, CoveredPixelsGetTheBlend) {
  const BlendCase& c = GetParam();
  // With a uniform image, every fully covered pixel samples the same colour whatever the filter,
  // so one expected value serves all builders.
  const Surface image(4, 4, c.imagePixel);
  for (const BuilderCase& builder : builderCases()) {
    Surface target(8, 8, c.targetPixel);
    target.setHasAlpha(c.targetAlpha);
    ImageDraw draw = builder.make(whole(image));
    draw.bilinear = builder.bilinear;
    draw.useImageAlpha = c.useImageAlpha;
    draw.opacity = c.opacity;
    drawAll(target, draw);
    for (int y = 2; y < 6; ++y) {
      for (int x = 2; x < 6; ++x) {
        ASSERT_EQ(target.pixel(x, y), c.expected) << builder.name << " at " << x << "," << y;
      }
    }
  }
}

// In HalfAlphaTimesHalfOpacity, coverage is 128 * 128 / 255 = 64.25, kept as 64, so white over
// black gives 0x40 per channel. The two range cases show that opacity is clamped to [0, 255].
INSTANTIATE_TEST_SUITE_P(
    Cases, BlendTest,
    ::testing::Values(
        // Transparency flag 0: alpha-0 pixels draw opaque with their stored colour.
        BlendCase{"FlagOffDrawsAlphaZeroOpaque", 0x000A141E, false, 255, false, kBlack, 0xFF0A141E},
        BlendCase{"FlagOffIntoAlphaTarget", 0x000A141E, false, 255, true, kClear, 0xFF0A141E},
        BlendCase{"FlagOnAlphaZeroDrawsNothing", 0x000A141E, true, 255, false, kBlue, kBlue},
        // Opacity 128 halves coverage: 255 * 128 / 255 = 128.
        BlendCase{"HalfOpacityOverBlack", kWhite, true, 128, false, kBlack, 0xFF808080},
        BlendCase{"HalfOpacityIntoTransparent", kWhite, true, 128, true, kClear, 0x80FFFFFF},
        BlendCase{"HalfAlphaOverBlack", 0x80FFFFFF, true, 255, false, kBlack, 0xFF808080},
        BlendCase{"HalfAlphaTimesHalfOpacity", 0x80FFFFFF, true, 128, false, kBlack, 0xFF404040},
        BlendCase{"FlagOffIgnoresAlphaButNotOpacity", 0x00FFFFFF, false, 128, false, kBlack, 0xFF808080},
        BlendCase{"OpacityAboveRangeIsFull", 0xFF123456, true, 270, false, kBlack, 0xFF123456},
        BlendCase{"OpacityBelowRangeIsNothing", 0xFF123456, true, -5, false, kBlue, kBlue},
        // "Over" onto a half-transparent target: outA = 128 + 128 * 127 / 255 = 192, rgb = 255 * 128 / 192 = 170.
        BlendCase{"OverHalfTransparent", kWhite, true, 128, true, 0x80000000, 0xC0AAAAAA},
        BlendCase{"OpaqueTargetIgnoresItsAlpha", 0x80FFFFFF, true, 255, false, 0x00000000, 0xFF808080}),
    [](const auto& info) { return info.param.name; });

// Drawn at full opacity into a fresh transparent target, an image comes out exactly as it is, alpha included.
TEST(DrawImageTest, CopyIntoTransparentTargetKeepsSourcePixels) {
  const Surface image = patterned(12, 9, 11);
  // Each draw maps the image one to one onto the 12 x 9 target: plain at the origin, stretched to
  // its own size, and turned by zero with its centre pivot placed at the target's centre.
  const std::vector<std::pair<std::string, ImageDraw>> draws = {
      {"Plain", makePlainDraw(whole(image), 0, 0)},
      {"Stretched", makeStretchedDraw(whole(image), 0, 0, 12, 9)},
      {"RotatedAboutCentreUnturned", makeTransformedDraw(whole(image), 6, 4.5, 6, 4.5, 1, 1, 0)},
  };
  for (const auto& [name, plainDraw] : draws) {
    for (const bool bilinear : {false, true}) {
      Surface target(12, 9, kClear);
      ImageDraw draw = plainDraw;
      draw.bilinear = bilinear;
      drawAll(target, draw);
      EXPECT_TRUE(samePixels(target, image)) << name << " bilinear " << bilinear;
    }
  }
}

// Bilinear filtering between opaque red and transparent black texels must not darken the red: interpolation is
// done premultiplied, so partly covered pixels are red with less alpha (or, over white, a pure red-white mix).
TEST(DrawImageTest, BilinearEdgesHaveNoDarkFringe) {
  const Surface image = fromText({"    ", " RR ", " RR ", "    "});
  const std::vector<std::pair<std::string, ImageDraw>> draws = {
      {"Stretched", makeStretchedDraw(whole(image), 1, 2, 15, 13)},
      {"Slanted", makeTransformedDraw(whole(image), 8, 8, 2, 2, 3.3, 2.7, 0.5)},
  };
  for (const auto& [name, plainDraw] : draws) {
    ImageDraw draw = plainDraw;
    draw.bilinear = true;
    Surface clear(16, 16, kClear);
    // On the transparent target the colour is checked; on opaque white the blend is checked.
    drawAll(clear, draw);
    Surface white = opaqueTarget(16, 16, kWhite);
    drawAll(white, draw);
    int partial = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const std::uint32_t alpha = clear.pixel(x, y) >> 24;
        if (alpha != 0) {
          EXPECT_EQ(clear.pixel(x, y) & 0xFFFFFF, 0xFF0000u) << name << " at " << x << "," << y;
        }
        if (alpha != 0 && alpha != 255) ++partial;
        const std::uint32_t mixed = white.pixel(x, y);
        // Over white, red stays 0xFF and green equals blue, a pure red-white mix; a darkened
        // interpolant would pull red below 0xFF.
        EXPECT_EQ((mixed >> 16) & 0xFF, 0xFFu) << name << " at " << x << "," << y;
        EXPECT_EQ((mixed >> 8) & 0xFF, mixed & 0xFF) << name << " at " << x << "," << y;
      }
    }
    // Without this check, a draw with no filtered edge would pass the colour checks trivially.
    EXPECT_GT(partial, 0) << name << ": the edges should be filtered";
  }
}

// --- Mirrored stretches ---------------------------------------------------------------------------------------------

struct MirrorCase {
  std::string name;
  int x1, y1, x2, y2;
  std::vector<std::string> expected;
};

class MirroredStretchTest : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirroredStretchTest, ReversesTheImage) {
  const MirrorCase& c = GetParam();
  const Surface image = fromText({"RGB", "GBR"});
  for (const bool bilinear : {false, true}) {
    // The target is sized from the expected rows, so each draw fills it exactly.
    Surface target = opaqueTarget(static_cast<int>(c.expected[0].size()), static_cast<int>(c.expected.size()));
    // A box given with x1 > x2 or y1 > y2 reverses that axis. The same-size cases map texels one
    // to one, so their bilinear draw must match too; the doubled case is drawn bilinear but
    // checked only with nearest sampling.
    ImageDraw draw = makeStretchedDraw(whole(image), c.x1, c.y1, c.x2, c.y2);
    draw.bilinear = bilinear;
    drawAll(target, draw);
    if (bilinear && c.expected.size() != 2) continue;  // a bilinear enlargement blends, see the exact cases only
    EXPECT_EQ(asText(target), c.expected) << "bilinear " << bilinear;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MirroredStretchTest,
    ::testing::Values(MirrorCase{"Unmirrored", 0, 0, 3, 2, {"RGB", "GBR"}},
                      MirrorCase{"Horizontal", 3, 0, 0, 2, {"BGR", "RBG"}},
                      MirrorCase{"Vertical", 0, 2, 3, 0, {"GBR", "RGB"}},
                      MirrorCase{"Both", 3, 2, 0, 0, {"RBG", "BGR"}},
                      MirrorCase{"HorizontalDoubled", 6, 0, 0, 4, {"BBGGRR", "BBGGRR", "RRBBGG", "RRBBGG"}}),
    [](const auto& info) { return info.param.name; });

// --- Clipping and empty draws ---------------------------------------------------------------------------------------

struct ClipBuilder {
  std::string name;
  std::function<ImageDraw(const SourceRect&, int dx, int dy)> make;  // the image's top-left near (dx, dy)
  bool bilinear;
};

// A draw clipped by the target edges leaves the same pixels as the same draw on a larger target, cut out.
TEST(DrawImageTest, ClippingKeepsTheVisiblePixels) {
  const Surface image = patterned(5, 4, 5);
  const std::vector<ClipBuilder> builders = {
      {"Plain", [](const SourceRect& s, int dx, int dy) { return makePlainDraw(s, dx, dy); }, false},
      {"StretchedMirrored",
       [](const SourceRect& s, int dx, int dy) { return makeStretchedDraw(s, dx + 7, dy, dx, dy + 6); }, true},
      {"SlantedNearest",
       [](const SourceRect& s, int dx, int dy) { return makeTransformedDraw(s, dx + 2, dy + 2, 2.5, 2, 1.5, 1, 0.7); },
       false},
      {"SlantedBilinear",
       [](const SourceRect& s, int dx, int dy) { return makeTransformedDraw(s, dx + 2, dy + 2, 2.5, 2, 1.5, 1, 0.7); },
       true},
  };
  // The large target extends 20 pixels past each side of the 8 x 8 one, so the large draws at
  // these positions stay inside it.
  constexpr int kMargin = 20;
  // Most positions push the image partly past an edge, and the ±14 ones put it wholly off the
  // small target.
  const std::vector<std::pair<int, int>> positions = {{-3, 2}, {5, 2},   {2, -3}, {2, 5},   {-3, -3},
                                                      {5, 5},  {-14, 2}, {14, 2}, {2, -14}, {2, 14}};
  for (const ClipBuilder& builder : builders) {
    for (const auto& [dx, dy] : positions) {
      const Surface background = patterned(8, 8, 9);
      Surface small = background;
      Surface large(8 + 2 * kMargin, 8 + 2 * kMargin);
      // Source (-20, -20) lands at (0, 0), so the background sits at [20, 28) both ways; the rest
      // of the large target is never compared.
      copyRect(background, -kMargin, -kMargin, 8 + kMargin, 8 + kMargin, large);
      ImageDraw smallDraw = builder.make(whole(image), dx, dy);
      ImageDraw largeDraw = builder.make(whole(image), dx + kMargin, dy + kMargin);
      smallDraw.bilinear = largeDraw.bilinear = builder.bilinear;
      // Partial opacity makes each drawn pixel depend on the background beneath it, so any pixel
      // offset between the two targets would show.
      smallDraw.opacity = largeDraw.opacity = 170;
      drawAll(small, smallDraw);
      drawAll(large, largeDraw);
      Surface visible(8, 8);
      copyRect(large, kMargin, kMargin, kMargin + 8, kMargin + 8, visible);
      EXPECT_TRUE(samePixels(small, visible)) << builder.name << " at " << dx << "," << dy;
    }
  }
}

TEST(DrawImageTest, EmptyAndDegenerateDrawsDrawNothing) {
  const Surface image(4, 4, kWhite);
  const SourceRect source = whole(image);
  const double nan = std::nan("");
  // Each draw is degenerate in one way: a zero or vanishing scale, a NaN angle, an infinite
  // position, an empty box or source rectangle, a null surface, or coordinates near the int limit.
  const std::vector<std::pair<std::string, ImageDraw>> draws = {
      {"ZeroScaleX", makeTransformedDraw(source, 4, 4, 2, 2, 0, 1, 0)},
      {"ZeroScaleY", makeTransformedDraw(source, 4, 4, 2, 2, 1, 0, 0.4)},
      {"NanAngle", makeTransformedDraw(source, 4, 4, 2, 2, 1, 1, nan)},
      {"InfinitePosition", makeTransformedDraw(source, HUGE_VAL, 4, 2, 2, 1, 1, 0)},
      {"TinyScale", makeTransformedDraw(source, 4, 4, 2, 2, 1e-300, 1, 0)},
      {"ZeroWidthBox", makeStretchedDraw(source, 3, 1, 3, 7)},
      {"ZeroHeightBox", makeStretchedDraw(source, 1, 5, 7, 5)},
      {"NoSurface", makePlainDraw(SourceRect{nullptr, 0, 0, 4, 4}, 2, 2)},
      {"EmptySourceRect", makePlainDraw(SourceRect{&image, 0, 0, 0, 4}, 2, 2)},
      {"SourceRectOffItsSurface", makePlainDraw(SourceRect{&image, 10, 0, 4, 4}, 2, 2)},
      {"FarOutside", makePlainDraw(source, 2000000000, -2000000000)},
  };
  for (const auto& [name, draw] : draws) {
    Surface target = opaqueTarget(8, 8);
    drawAll(target, draw);
    // The comparison is against a fresh black target, so any written pixel fails the case.
    EXPECT_TRUE(samePixels(target, opaqueTarget(8, 8))) << name;
  }
}

// Hostile draws handed in directly: nothing may be read or written outside the surfaces (on every instruction set:
// the narrower ones read texels one by one, where AddressSanitizer sees each).
void checkHostileDrawsStayInBounds() {
  const Surface image = patterned(4, 4, 2);
  std::vector<ImageDraw> draws;
  // One rectangle overhangs the 4 x 4 surface on every side; the other starts inside and runs past
  // its right and bottom edges.
  for (const SourceRect& rect : {SourceRect{&image, -2, -3, 9, 9}, SourceRect{&image, 3, 3, 5, 5}}) {
    for (const double angle : {0.0, 0.3, kPi / 2}) {
      draws.push_back(makeTransformedDraw(rect, 4, 4, 3, 3, 1.7, 1.2, angle));
    }
    draws.push_back(makePlainDraw(rect, 1, 1));
  }
  // This draw has x0 to y1 bounds of ±2e9 and maps with huge, NaN or far-offset fields, so
  // computed source positions can be enormous or undefined.
  ImageDraw wild = makePlainDraw(whole(image), 0, 0);
  wild.x0 = -2000000000;
  wild.y0 = -2000000000;
  wild.x1 = 2000000000;
  wild.y1 = 2000000000;
  for (const InverseAffine map :
       {InverseAffine{1e300, 0, 0, 0, 1, 0}, InverseAffine{0, 0, 1e30, 0, 0, 1e30},
        InverseAffine{1e6, 1e6, -3e9, 1e-9, 1e-9, 2}, InverseAffine{std::nan(""), 0, 0, 0, 1, 0},
        InverseAffine{0.5, 0.25, 1e12, 0.1, 0.5, 1}, InverseAffine{1, 0, 3e15, 0, 1, 0}}) {
    wild.toSource = map;
    draws.push_back(wild);
  }
  // These draws are only checked for staying in bounds; their pixels are not compared.
  for (ImageDraw draw : draws) {
    for (const bool bilinear : {false, true}) {
      draw.bilinear = bilinear;
      Surface target(8, 8, kClear);
      drawAll(target, draw);
      drawImage(target, draw, -100, 100);  // band larger than the target
      drawImage(target, draw, 6, 2);       // empty band
    }
  }
  // Only texels that exist are drawn: the part of the rectangle on the surface lands where it belongs.
  Surface target(8, 8, kClear);
  // Source (-2, -3) is placed at (0, 0), so texel (0, 0) lands at (2, 3) and the image covers [2,
  // 6) x [3, 7); the rest stays clear.
  drawAll(target, makePlainDraw(SourceRect{&image, -2, -3, 9, 9}, 0, 0));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool onImage = x >= 2 && x < 6 && y >= 3 && y < 7;
      EXPECT_EQ(target.pixel(x, y), onImage ? image.pixel(x - 2, y - 3) : kClear) << x << "," << y;
    }
  }
}

TEST(DrawImageTest, HostileDrawsStayInBounds) { onEveryTarget(checkHostileDrawsStayInBounds); }

// A source one texel wide has no pairs of neighbours to read: stretched with bilinear filtering (edges clamped),
// every row repeats the texel of its column's interpolation, and the ends keep the end texels.
TEST(DrawImageTest, BilinearStretchOfAOneTexelWideImage) {
  onEveryTarget([] {
    const Surface image = fromText({"R", "G", "B"});
    for (const bool targetAlpha : {false, true}) {
      Surface target(40, 12, kClear);
      target.setHasAlpha(targetAlpha);
      // Each of the 12 rows spans a quarter texel. Row 3's centre is 3.5 / 4 = 0.875 texels down,
      // between the first two texel centres, so it mixes red with green; rows 0 and 11 lie beyond
      // the outer centres and keep the end texels.
      ImageDraw draw = makeStretchedDraw(whole(image), 0, 0, 40, 12);
      draw.bilinear = true;
      drawAll(target, draw);
      for (int y = 0; y < 12; ++y) {
        // Every column equals column 0 of its row, since the only horizontal neighbour is the same
        // texel.
        for (int x = 1; x < 40; ++x) ASSERT_EQ(target.pixel(x, y), target.pixel(0, y)) << x << "," << y;
      }
      EXPECT_EQ(target.pixel(0, 0), kRed) << "target alpha " << targetAlpha;
      EXPECT_EQ(target.pixel(0, 11), kBlue) << "target alpha " << targetAlpha;
      EXPECT_NE(target.pixel(0, 3), kRed) << "target alpha " << targetAlpha;
    }
  });
}

}  // namespace
}  // namespace raster
