// The wave record's two long jobs on a three-minute song: loading it through the kit's decoder (about 8 million
// per-frame reads) before a play, and writing a play's recording as a WAV file after it. Headless kit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit/KitWindow.h"
#include "soundManagement/wasapiLib/CWaveData.h"

namespace {

using soundManagement::CWaveData;
using soundManagement::PcmWaveFormat;

constexpr std::uint32_t kRate = 44100;
// 44100 frames a second for 180 seconds gives 7,938,000 frames per channel.
constexpr std::size_t kFrames = kRate * 180;

// The process id in the name keeps runs started at the same time apart; each benchmark removes the
// folder when it ends.
std::filesystem::path benchFolder() {
  const auto folder = std::filesystem::temp_directory_path() / ("wave_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

// A sine of amplitude 12000, well inside the int16 range, advancing 0.0627 radians per frame; the
// right channel is the left one negated.
void fillThreeMinutes(CWaveData& record) {
  std::vector<std::int16_t> left(kFrames);
  std::vector<std::int16_t> right(kFrames);
  for (std::size_t frame = 0; frame < kFrames; ++frame) {
    left[frame] = static_cast<std::int16_t>(12000 * std::sin(frame * 0.0627));
    right[frame] = static_cast<std::int16_t>(-left[frame]);
  }
  record.setStereo(left, right, PcmWaveFormat{.samplesPerSec = kRate, .bitsPerSample = 16});
}

void BM_LoadThreeMinuteSong(benchmark::State& state) {
  const auto folder = benchFolder();
  const std::string path = (folder / "song.wav").string();
  {
    CWaveData song;
    fillThreeMinutes(song);
    song.save(path);
  }
  // The load reads through the kit's decoder, so the kit is started first.
  SetGraphMode(64, 48, 32, 60);
  if (DxLib_Init() != 0) {
    state.SkipWithError("no kit");
    return;
  }
  for (auto _ : state) {
    // A fresh record on each pass, so no load starts from samples left by the previous one.
    CWaveData record;
    benchmark::DoNotOptimize(record.load(path));
  }
  ShutdownKit();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadThreeMinuteSong)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveThreeMinuteRecording(benchmark::State& state) {
  const auto folder = benchFolder();
  const std::string path = (folder / "output_song.wav").string();
  CWaveData recording;
  fillThreeMinutes(recording);
  for (auto _ : state) {
    // Every pass writes over the same file.
    benchmark::DoNotOptimize(recording.save(path));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveThreeMinuteRecording)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
