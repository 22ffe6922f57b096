/*
 * Checks gaussianBlur on small surfaces: a uniform picture must come back exactly for any sigma, a
 * white block must spread evenly and fade with distance, opaque colour must not darken beside
 * transparent pixels, and non-positive or NaN sigmas and pictures of zero pixels, one pixel or one
 * row must be handled. Every blur in this file goes through one shared three-thread BandPool, so
 * even these pictures are split into bands. Only the last test repeats on each instruction set
 * through onEveryTarget.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/raster/EveryTarget.h"
#include "platform/raster/RasterTestImages.h"
#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

using namespace raster::testing;

// Pixels are 0xAARRGGBB, so the top byte is alpha.
std::uint32_t alphaOf(std::uint32_t pixel) { return pixel >> 24; }

// Blurs on a pool of three threads: even these small pictures are cut into bands.
void gaussianBlur(Surface& surface, double sigma) {
  // Built on the first call and then shared by every test here, so the threads start once per test
  // run.
  static BandPool pool(3);
  raster::gaussianBlur(surface, sigma, pool);
}

// Any weighted average of equal values is that value, so each colour must come back bit for bit,
// from a sigma of 0.5 up to 1e9, including half-transparent red and fully clear.
TEST(GaussianBlurTest, UniformImageIsUnchanged) {
  for (const std::uint32_t colour : {0xFF3C7FE1u, 0x80FF0000u, 0x00000000u, 0xFFFFFFFFu}) {
    for (const double sigma : {0.5, 3.0, 6.0, 40.0, 1e9}) {
      Surface surface(23, 17, colour);
      gaussianBlur(surface, sigma);
      EXPECT_TRUE(samePixels(surface, Surface(23, 17, colour))) << std::hex << colour << " sigma " << sigma;
    }
  }
}

TEST(GaussianBlurTest, DotSpreadsSymmetrically) {
  constexpr int kSize = 41;
  constexpr int kCentre = 20;
  Surface surface(kSize, kSize, kBlack);
  surface.setPixel(kCentre, kCentre, kWhite);
  // A 3 x 3 block so that the spread stays visible after rounding.
  for (int y = kCentre - 1; y <= kCentre + 1; ++y) {
    for (int x = kCentre - 1; x <= kCentre + 1; ++x) surface.setPixel(x, y, kWhite);
  }
  gaussianBlur(surface, 3.0);
  // Black and white are grey, so the blue byte stands for all three colour channels.
  const auto level = [&](int x, int y) { return static_cast<int>(surface.pixel(x, y) & 0xFF); };
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      ASSERT_EQ(surface.pixel(x, y), surface.pixel(kSize - 1 - x, y)) << x << "," << y;
      ASSERT_EQ(surface.pixel(x, y), surface.pixel(x, kSize - 1 - y)) << x << "," << y;
      // Mirrored pixels must match exactly, but a pixel and its transposed twin may differ by 1.
      ASSERT_LE(std::abs(level(x, y) - level(y, x)), 1) << x << "," << y;
      ASSERT_EQ(alphaOf(surface.pixel(x, y)), 255u);
    }
  }
  // The 3 x 3 block is narrower than the spread, so even the centre loses brightness.
  EXPECT_LT(level(kCentre, kCentre), 255);
  // Four pixels right of centre lies three beyond the block's edge, where some light must still
  // arrive.
  EXPECT_GT(level(kCentre + 4, kCentre), 0);
  EXPECT_GT(level(kCentre + 3, kCentre + 3), 0);
  // The corner is 19 pixels from the block on both axes, over six sigma each, so it must round to
  // 0.
  EXPECT_EQ(level(0, 0), 0);
  // Along the centre row, brightness must never rise going outwards.
  for (int x = kCentre; x + 1 < kSize; ++x) EXPECT_GE(level(x, kCentre), level(x + 1, kCentre)) << x;
}

// Blurred in premultiplied space: colour from opaque red does not pick up black from transparent neighbours.
TEST(GaussianBlurTest, TransparentNeighboursLendNoColour) {
  Surface surface(21, 21, kClear);
  for (int y = 8; y < 13; ++y) {
    for (int x = 8; x < 13; ++x) surface.setPixel(x, y, kRed);
  }
  gaussianBlur(surface, 2.5);
  int partial = 0;
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      const std::uint32_t pixel = surface.pixel(x, y);
      // Fully transparent pixels carry no colour to check.
      if (alphaOf(pixel) == 0) continue;
      // Every pixel with any alpha must stay pure red; blending straight colours with clear's zero
      // RGB would pull them towards black.
      EXPECT_EQ(pixel & 0xFFFFFF, 0xFF0000u) << x << "," << y;
      if (alphaOf(pixel) < 255) ++partial;
    }
  }
  // At least one edge pixel must be partly transparent, proving the blur reached the edge.
  EXPECT_GT(partial, 0);
}

// On every instruction set: tiny pictures are all edge, where the passes must not read outside the planes.
TEST(GaussianBlurTest, NonPositiveSigmaAndTinyImages) {
  onEveryTarget([] {
    const Surface original = patterned(5, 4, 8);
    // Zero, negative and NaN sigmas must each leave the picture untouched.
    for (const double sigma : {0.0, -2.0, std::nan("")}) {
      Surface surface = original;
      gaussianBlur(surface, sigma);
      EXPECT_TRUE(samePixels(surface, original)) << sigma;
    }
    Surface single(1, 1, 0x80402010);
    gaussianBlur(single, 5);
    EXPECT_EQ(single.pixel(0, 0), 0x80402010u);
    // An empty surface has no planes at all; the blur only has to return.
    Surface empty;
    gaussianBlur(empty, 5);
    Surface line(7, 1, kBlack);
    line.setPixel(3, 0, kWhite);
    gaussianBlur(line, 1.5);
    // A single white pixel in a 7 x 1 row must spread equally to both sides and lose some of its
    // own brightness.
    EXPECT_EQ(line.pixel(2, 0), line.pixel(4, 0));
    EXPECT_LT(line.pixel(3, 0) & 0xFF, 255u);
  });
}

}  // namespace
}  // namespace raster
