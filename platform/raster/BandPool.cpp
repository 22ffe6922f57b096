/*
 * Runs a job of `height` rows as bands shared between helper threads and the calling thread.
 * `runErased` holds `runMutex` so only one job runs at a time. Under `mutex` it publishes the job
 * and bumps `generation` to wake the helpers. It then claims bands itself and waits until every
 * helper has reported back. The destructor sets `stopping` and joins all helpers.
 */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/raster/Rasterizer.h"

namespace raster {
namespace {

constexpr int kDefaultMaxThreads = 8;
constexpr int kMaxThreads = 64;
// More bands than threads so that a thread that finishes early picks up another band.
constexpr int kBandsPerThread = 4;
constexpr int kMinBandRows = 16;

// A positive request is capped at 64. Otherwise the hardware count is clamped to 1..8, so a
// reported 0 gives 1.
int poolSize(int requested) {
  if (requested > 0) return std::min(requested, kMaxThreads);
  const int hardware = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(hardware, 1, kDefaultMaxThreads);
}

}  // namespace

struct BandPool::State {
  std::mutex runMutex;  // one job at a time
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  std::vector<std::thread> workers;
  bool stopping = false;
  std::uint64_t generation = 0;
  int busyWorkers = 0;

  // The job of the current generation.
  void (*call)(const void*, int, int) = nullptr;
  const void* job = nullptr;
  int height = 0;
  int bandRows = 0;
  int bandCount = 0;
  std::atomic<int> nextBand{0};

  void workOnBands() {
    // `fetch_add` hands each band to exactly one thread; the counter then runs past `bandCount`,
    // which ends every loop.
    for (int band = nextBand.fetch_add(1); band < bandCount; band = nextBand.fetch_add(1)) {
      const int y0 = band * bandRows;
      call(job, y0, std::min(y0 + bandRows, height));
    }
  }

  void workerLoop() {
    std::uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex);
        // Comparing with the last generation seen keeps a worker from rerunning a job it already
        // finished.
        wake.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping) return;
        seen = generation;
      }
      workOnBands();
      std::lock_guard lock(mutex);
      if (--busyWorkers == 0) done.notify_one();
    }
  }
};

BandPool::BandPool(int threads) : fState(std::make_unique<State>()) {
  // The calling thread works too, so one fewer helper is started.
  const int helpers = poolSize(threads) - 1;
  fState->workers.reserve(helpers);
  for (int i = 0; i < helpers; ++i) fState->workers.emplace_back([state = fState.get()] { state->workerLoop(); });
}

BandPool::~BandPool() {
  {
    std::lock_guard lock(fState->mutex);
    fState->stopping = true;
  }
  fState->wake.notify_all();
  for (std::thread& worker : fState->workers) worker.join();
}

int BandPool::threads() const { return static_cast<int>(fState->workers.size()) + 1; }

void BandPool::runErased(int height, void (*call)(const void*, int, int), const void* job) {
  if (height <= 0) return;
  State& state = *fState;
  std::lock_guard runLock(state.runMutex);
  const std::int64_t wanted = threads() * kBandsPerThread;
  // With height 1000 and 4 threads: wanted 16, bandRows ceil(1000/16) = 63, bandCount 16. With
  // height 100, bandRows becomes 16 and bandCount 7.
  const int bandRows = static_cast<int>(std::max<std::int64_t>(kMinBandRows, (height + wanted - 1) / wanted));
  const int bandCount = static_cast<int>((std::int64_t{height} + bandRows - 1) / bandRows);
  if (state.workers.empty() || bandCount == 1) {
    call(job, 0, height);
    return;
  }
  {
    std::lock_guard lock(state.mutex);
    state.call = call;
    state.job = job;
    state.height = height;
    state.bandRows = bandRows;
    state.bandCount = bandCount;
    state.nextBand = 0;
    // Every helper counts as busy even if it finds no band, so the wait below covers them all.
    state.busyWorkers = static_cast<int>(state.workers.size());
    ++state.generation;
  }
  state.wake.notify_all();
  state.workOnBands();
  std::unique_lock lock(state.mutex);
  state.done.wait(lock, [&] { return state.busyWorkers == 0; });
}

}  // namespace raster
