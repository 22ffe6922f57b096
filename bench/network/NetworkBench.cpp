/*
 * Measures the kit's network layer over a loopback pair inside one process: the round trip of a
 * 15-byte frame, and the one-way throughput of 4, 64 and 256 KiB frames.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "LoopbackLayerPair.h"

namespace {
void BM_RoundTripOfASmallFrame(benchmark::State& state) {
  LoopbackLayerPair pair;
  if (!pair.ready()) {
    state.SkipWithError("no loopback connection");
    return;
  }
  // The explicit length 15 keeps the trailing NUL: "move 3 4 5 6 7" is 14 characters, plus the
  // NUL.
  std::string line("move 3 4 5 6 7\0", 15);
  for (auto _ : state) {
    // One buffer goes both ways, and each carry overwrites it with the bytes received.
    if (!LoopbackLayerPair::carry(pair.guest(), pair.host(), line) ||
        !LoopbackLayerPair::carry(pair.host(), pair.guest(), line)) {
      state.SkipWithError("frame lost");
      break;
    }
  }
}
BENCHMARK(BM_RoundTripOfASmallFrame)->UseRealTime();

void BM_ThroughputOfLargeFrames(benchmark::State& state) {
  LoopbackLayerPair pair;
  if (!pair.ready()) {
    state.SkipWithError("no loopback connection");
    return;
  }
  std::string frame(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    if (!LoopbackLayerPair::carry(pair.guest(), pair.host(), frame)) {
      state.SkipWithError("frame lost");
      break;
    }
  }
  // Each iteration carries one frame of range(0) bytes, for example 65,536 bytes for 64 << 10.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ThroughputOfLargeFrames)->Arg(4 << 10)->Arg(64 << 10)->Arg(256 << 10)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
