// A fixed set of threads that run queued jobs in the order they were queued, for work that can go on beside the
// main thread (the stage pictures of the start-up scan). Jobs must not throw.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  // One thread per processor, at least one and at most kMaxThreads.
  static int defaultThreadCount();
  static constexpr int kMaxThreads = 16;

  explicit WorkerPool(int threads = defaultThreadCount());
  // Runs what is still queued, then ends the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Any thread.
  void submit(std::function<void()> job);
  // Any thread but a worker's. Returns once the queue is empty and no job runs.
  void waitIdle();

 private:
  void work();

  std::mutex fMutex;
  std::condition_variable fWake;
  std::condition_variable fIdle;
  std::deque<std::function<void()>> fJobs;
  int fRunning = 0;
  bool fStopping = false;
  std::vector<std::thread> fThreads;
};
