// Speed of the software rasteriser on the heaviest screen: one play frame of 720 x 1280 with a full-screen
// background and 300 rotated, half-transparent, bilinear-filtered note sprites, drawn as one batch in bands.
// The argument is the pool size (0 = the default pool, 1 = the calling thread only). Time per iteration = one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/raster/RasterTestFrames.h"
#include "platform/raster/Rasterizer.h"

namespace {

using namespace raster::testing;

void BM_PlayFrame(benchmark::State& state) {
  const raster::Surface background = playBackground();
  const raster::Surface sprite = playSprite();
  const std::vector<raster::ImageDraw> draws = playDraws(background, sprite);
  raster::Surface target = playTarget();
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

// The overlay capture's blur: a full-screen image, sigma 6 pixels. The argument is the pool size, as above.
void BM_GaussianBlur(benchmark::State& state) {
  const raster::Surface original = playBackground();
  raster::BandPool pool(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    raster::Surface surface = original;
    raster::gaussianBlur(surface, 6.0, pool);
    benchmark::DoNotOptimize(surface.row(0));
  }
  state.counters["threads"] = pool.threads();
}
BENCHMARK(BM_GaussianBlur)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
