// The render thread's reading of one 10 ms period of music: sample for sample at the music's own rate, band-limited
// between its samples while the play clock is followed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "soundManagement/wasapiLib/music_reader.h"

namespace {

using soundManagement::wasapiLib::music_reader;

constexpr std::size_t kPeriodFrames = 480;

void BM_ReadAPeriodOfMusic(benchmark::State& state) {
  const double rate = 1.0 + static_cast<double>(state.range(0)) * 1e-6;
  std::vector<std::int16_t> music(2 * 48000 * 10);
  for (std::size_t i = 0; i < music.size(); ++i) {
    music[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i / 2) * 0.0627));
  }
  music_reader reader;
  reader.prepare(2, kPeriodFrames);
  std::vector<std::int16_t> period(2 * kPeriodFrames);
  music_reader::place at{};
  for (auto _ : state) {
    if (at.frame + 2 * kPeriodFrames > music.size() / 2) at = {};
    at = reader.read(music, at, rate, period.data(), kPeriodFrames).next;
    benchmark::DoNotOptimize(period.data());
  }
}
// At the music's own rate, and 1000 ppm fast.
BENCHMARK(BM_ReadAPeriodOfMusic)->Arg(0)->Arg(1000);

}  // namespace
