// One entry of the program's log, "DEBUGLOG.txt" in a temporary working folder: the cost a screen pays for a line it
// logs every frame (the touch test screen logs one per frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "utility/DebugLog.h"

namespace {

void BM_DebugLogEntry(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  const fs::path folder = fs::temp_directory_path() / ("log_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  restartDebugLog();
  for (auto _ : state) {
    writeDebugLog("GetTouchMaxNum num = %d\n", 10);
  }
  restartDebugLog();
  fs::current_path(previous);
  fs::remove_all(folder);
}
BENCHMARK(BM_DebugLogEntry)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
