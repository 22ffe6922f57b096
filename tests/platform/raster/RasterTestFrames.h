// Whole frames for the rasteriser's tests and benchmarks: the play frame (the heaviest screen: a 720 x 1280
// background and 300 rotated, half-transparent, bilinear-filtered notes) and a small frame of mixed draws of every
// kind. The reference pictures of these frames catch any change of the rasteriser's output.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/raster/RasterTestImages.h"
#include "platform/raster/Rasterizer.h"

namespace raster::testing {

constexpr int kPlayWidth = 720;
constexpr int kPlayHeight = 1280;
constexpr int kPlaySprites = 300;
constexpr int kPlaySpriteSize = 64;

inline Surface playBackground() {
  Surface surface(kPlayWidth, kPlayHeight);
  for (int y = 0; y < kPlayHeight; ++y) {
    for (int x = 0; x < kPlayWidth; ++x) {
      surface.setPixel(x, y, argb(255, x * 255 / kPlayWidth, y * 255 / kPlayHeight, 96));
    }
  }
  return surface;
}

// A disc with a soft edge and transparent corners, like a note image.
inline Surface playSprite() {
  Surface surface(kPlaySpriteSize, kPlaySpriteSize);
  const double centre = kPlaySpriteSize / 2.0;
  for (int y = 0; y < kPlaySpriteSize; ++y) {
    for (int x = 0; x < kPlaySpriteSize; ++x) {
      const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      const double coverage = std::clamp(centre - distance, 0.0, 1.0);
      const auto alpha = static_cast<std::uint32_t>(coverage * 255);
      surface.setPixel(x, y, alpha == 0 ? 0 : argb(alpha, 255, 64 + x * 2, 200));
    }
  }
  return surface;
}

// The background drawn opaque, then the notes at pseudo-random places and angles.
inline std::vector<ImageDraw> playDraws(const Surface& background, const Surface& sprite) {
  std::vector<ImageDraw> draws;
  ImageDraw backgroundDraw = makePlainDraw(whole(background), 0, 0);
  backgroundDraw.useImageAlpha = false;
  draws.push_back(backgroundDraw);
  std::uint32_t state = 12345;
  const auto next = [&](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int i = 0; i < kPlaySprites; ++i) {
    const double half = kPlaySpriteSize / 2.0;
    ImageDraw draw = makeTransformedDraw(whole(sprite), next(kPlayWidth), next(kPlayHeight), half, half, 1.0, 1.0,
                                         next(628) / 100.0);
    draw.bilinear = true;
    draw.opacity = 200;
    draws.push_back(draw);
  }
  return draws;
}

// The back buffer the play frame is drawn into.
inline Surface playTarget() {
  Surface target(kPlayWidth, kPlayHeight, argb(255, 0, 0, 0));
  target.setHasAlpha(false);
  return target;
}

// Overlapping draws of every kind, in an order that matters (later ones cover earlier ones): turned, stretched
// (mirrored), sub-images partly off their surface, plain; nearest and bilinear; with and without image alpha; many
// opacities.
inline std::vector<ImageDraw> mixedDraws(const Surface& sprite, const Surface& tile) {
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

// The images and the target (every kind of alpha) the mixed draws use.
inline Surface mixedSprite() { return patterned(16, 16, 21); }
inline Surface mixedTile() { return patterned(5, 7, 22); }
inline Surface mixedTarget(bool hasAlpha) {
  Surface target = patterned(96, 150, 23);
  target.setHasAlpha(hasAlpha);
  return target;
}

}  // namespace raster::testing
