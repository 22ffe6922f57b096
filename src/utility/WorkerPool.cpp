/*
 * Workers sleep on fWake until a job or the stop arrives, and run each job with the mutex
 * released. They count running jobs in fRunning, so that waitIdle, woken through fIdle, returns
 * only once the queue is empty and no job is mid-run.
 */
#include "utility/WorkerPool.h"

#include <algorithm>

int WorkerPool::defaultThreadCount() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < std::clamp(threads, 1, kMaxThreads); ++i) fThreads.emplace_back([this] { work(); });
}

// Workers leave only when the queue is empty, so jobs still queued run before the joins return.
WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(fMutex);
    fStopping = true;
  }
  fWake.notify_all();
  for (std::thread& thread : fThreads) thread.join();
}

void WorkerPool::submit(std::function<void()> job) {
  {
    std::lock_guard lock(fMutex);
    fJobs.push_back(std::move(job));
  }
  fWake.notify_one();
}

void WorkerPool::waitIdle() {
  std::unique_lock lock(fMutex);
  fIdle.wait(lock, [&] { return fJobs.empty() && fRunning == 0; });
}

void WorkerPool::work() {
  std::unique_lock lock(fMutex);
  for (;;) {
    fWake.wait(lock, [&] { return fStopping || !fJobs.empty(); });
    if (fJobs.empty()) return;  // stopping, and nothing left to run
    std::function<void()> job = std::move(fJobs.front());
    fJobs.pop_front();
    ++fRunning;
    lock.unlock();
    job();
    lock.lock();
    --fRunning;
    if (fJobs.empty() && fRunning == 0) fIdle.notify_all();
  }
}
