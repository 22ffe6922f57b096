// One play-field frame through the kit, headless: a full-screen background and 300 turned 64 x 64 notes with
// blending and bilinear filtering, rasterised on the platform thread (PresentScreen's 60 Hz pacing left out).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/KitDraw.h"
#include "platform/kit/KitWindow.h"
#include "platform/kit/testseams/KitTestSeams.h"

namespace {

// Writes a w × h picture with a red gradient across and a green one down. When round, every pixel
// outside the inscribed circle has alpha 0.
std::string writeGradientPng(const std::filesystem::path& folder, const char* name, int w, int h, bool round) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double dx = x - w / 2.0, dy = y - h / 2.0;
      // For w = 64 the centre and radius are both 32; the corner (0, 0) gives 32² + 32² = 2048,
      // which is not below 1024, so it is transparent.
      bool inside = !round || dx * dx + dy * dy < (w / 2.0) * (w / 2.0);
      pixels[static_cast<std::size_t>(y) * w + x] =
          (inside ? 0xFF000000u : 0u) | (static_cast<std::uint32_t>(x * 255 / w) << 16) |
          (static_cast<std::uint32_t>(y * 255 / h) << 8) | 160u;
    }
  }
  std::filesystem::path path = folder / name;
  KitTestWritePng(path.c_str(), w, h, pixels.data(), w);
  return path.string();
}

void BM_PlayFieldFrame(benchmark::State& state) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kit_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  SetGraphMode(720, 1280, 32, 60);
  if (DxLib_Init() != 0) {
    state.SkipWithError("no window");
    return;
  }
  SetDrawMode(kDrawModeBilinear);
  // Both pictures are written and loaded once, before the timed loop.
  int background = LoadImageFile(writeGradientPng(folder, "back.png", 720, 1280, false).c_str());
  int note = LoadImageFile(writeGradientPng(folder, "note.png", 64, 64, true).c_str());
  int frame = 0;
  for (auto _ : state) {
    ClearDrawTarget();
    DrawImage(0, 0, background, 0);
    SetDrawBlend(kBlendAlpha, 200);
    for (int i = 0; i < 300; ++i) {
      // x stays within 40..679 and y within 40..1239, inside the 720 × 1280 mode; frame moves the
      // notes each iteration.
      int x = 40 + (i * 37 + frame) % 640;
      int y = 40 + (i * 53 + frame * 3) % 1200;
      DrawImageRotated(x, y, 1.0, 0.01 * (i + frame), note, 1, 0);
    }
    SetDrawBlend(kBlendNone, 255);
    // Waits for the kit at the end of each frame, so the timed frame covers the kit's work on the
    // commands issued above.
    KitTestSync();
    ++frame;
  }
  ShutdownKit();
  std::filesystem::remove_all(folder);
}
// Real time is used because the rasterising runs on another thread, whose work the main thread's
// CPU time would miss.
BENCHMARK(BM_PlayFieldFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
