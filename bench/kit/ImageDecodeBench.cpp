// Decoding one 640 x 480 stage picture (PNG with fine detail, as the chart scan benchmark makes them, and JPEG)
// from memory: whole, and straight to the 235 x 235 it is kept at.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/kit/ImageDecoder.h"
#include "platform/kit/MemoryImageSource.h"
#include "support/ImageFixtures.h"

namespace {

std::uint32_t detailed(int x, int y) {
  return 0xFF000000u | (static_cast<std::uint32_t>(x * 255 / 640) << 16) |
         (static_cast<std::uint32_t>(y * 255 / 480) << 8) | ((x ^ y) & 0xFF);
}

const std::string& picture(bool jpeg) {
  static const std::string png = image_fixtures::png(640, 480, detailed, false, 1);
  static const std::string jpg = image_fixtures::jpeg(640, 480, detailed);
  return jpeg ? jpg : png;
}

void decode(benchmark::State& state, bool jpeg, const kit::ImageFit& fit) {
  for (auto _ : state) {
    kit::MemoryImageSource source(picture(jpeg));
    benchmark::DoNotOptimize(kit::decodeImage(source, fit).pixels);
  }
}

const kit::ImageFit kKeptSize = [](kit::ImageSize) { return kit::ImageSize{235, 235}; };

void BM_DecodePngWhole(benchmark::State& state) { decode(state, false, {}); }
void BM_DecodePngKept(benchmark::State& state) { decode(state, false, kKeptSize); }
void BM_DecodeJpegWhole(benchmark::State& state) { decode(state, true, {}); }
void BM_DecodeJpegKept(benchmark::State& state) { decode(state, true, kKeptSize); }

BENCHMARK(BM_DecodePngWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngKept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpegWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpegKept)->Unit(benchmark::kMillisecond);

}  // namespace
