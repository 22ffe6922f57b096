// Speed of the software rasteriser on the heaviest screen: one play frame of 720 x 1280 with a full-screen
// background and 300 rotated, half-transparent, bilinear-filtered note sprites, drawn as one batch in bands.
// The argument is the pool size (0 = the default pool, 1 = the calling thread only). Time per iteration = one frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/raster/Rasterizer.h"

namespace {

using raster::argb;
using raster::Surface;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kSprites = 300;
constexpr int kSpriteSize = 64;

Surface background() {
  Surface surface(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) surface.setPixel(x, y, argb(255, x * 255 / kWidth, y * 255 / kHeight, 96));
  }
  return surface;
}

// A disc with a soft edge and transparent corners, like a note image.
Surface sprite() {
  Surface surface(kSpriteSize, kSpriteSize);
  const double centre = kSpriteSize / 2.0;
  for (int y = 0; y < kSpriteSize; ++y) {
    for (int x = 0; x < kSpriteSize; ++x) {
      const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      const double coverage = std::clamp(centre - distance, 0.0, 1.0);
      const auto alpha = static_cast<std::uint32_t>(coverage * 255);
      surface.setPixel(x, y, alpha == 0 ? 0 : argb(alpha, 255, 64 + x * 2, 200));
    }
  }
  return surface;
}

std::vector<raster::ImageDraw> frameDraws(const Surface& field, const Surface& note) {
  std::vector<raster::ImageDraw> draws;
  raster::ImageDraw fieldDraw = raster::makePlainDraw({&field, 0, 0, kWidth, kHeight}, 0, 0);
  fieldDraw.useImageAlpha = false;
  draws.push_back(fieldDraw);
  std::uint32_t state = 12345;
  const auto next = [&](int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int i = 0; i < kSprites; ++i) {
    const double half = kSpriteSize / 2.0;
    raster::ImageDraw draw = raster::makeTransformedDraw({&note, 0, 0, kSpriteSize, kSpriteSize}, next(kWidth),
                                                         next(kHeight), half, half, 1.0, 1.0, next(628) / 100.0);
    draw.bilinear = true;
    draw.opacity = 200;
    draws.push_back(draw);
  }
  return draws;
}

void BM_PlayFrame(benchmark::State& state) {
  const Surface field = background();
  const Surface note = sprite();
  const std::vector<raster::ImageDraw> draws = frameDraws(field, note);
  Surface target(kWidth, kHeight, argb(255, 0, 0, 0));
  target.setHasAlpha(false);
  raster::BandPool pool(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    raster::DrawBatch batch;
    for (const raster::ImageDraw& draw : draws) batch.add(draw);
    batch.execute(target, pool);
    benchmark::DoNotOptimize(target.row(0));
  }
  state.counters["threads"] = pool.threads();
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The overlay capture's blur: a full-screen image, sigma 6 pixels.
void BM_GaussianBlur(benchmark::State& state) {
  const Surface original = background();
  for (auto _ : state) {
    Surface surface = original;
    raster::gaussianBlur(surface, 6.0);
    benchmark::DoNotOptimize(surface.row(0));
  }
}
BENCHMARK(BM_GaussianBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
