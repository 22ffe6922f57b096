// The platform thread's loop: one FIFO of commands from every thread, executed in arrival order, between pumps
// of SDL's events. Commands that return a value are waited for.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace kit {

class PlatformLoop {
 public:
  static PlatformLoop& instance();

  // Runs the loop on the calling thread until stop(). `idle` is called between commands at least every 2 ms.
  void run(const std::function<void()>& idle);
  // Marks the calling thread as the platform thread before run() starts on it, so that no caller starts a
  // background loop in the meantime.
  void adoptCurrentThread();
  // Starts run() on a background thread (tests), unless the loop already runs.
  void startBackground(std::function<void()> idle);
  // Ends run() after the queued commands; joins the background thread if there is one.
  void stop();
  bool running() const { return fRunning.load(); }
  bool onPlatformThread() const { return std::this_thread::get_id() == fThreadId.load(); }

  // Any thread. Queues a command; returns at once.
  void post(std::function<void()> command);
  // Any thread. Queues a command and waits for its result (runs it at once on the platform thread).
  template <typename Fn>
  auto call(Fn&& fn) -> decltype(fn());

 private:
  PlatformLoop() = default;
  void drain();

  std::mutex fMutex;
  std::condition_variable fWake;
  std::deque<std::function<void()>> fQueue;
  std::atomic<bool> fRunning{false};
  bool fStopRequested = false;
  std::atomic<std::thread::id> fThreadId{};
  std::thread fBackground;
};

template <typename Fn>
auto PlatformLoop::call(Fn&& fn) -> decltype(fn()) {
  using Result = decltype(fn());
  if (onPlatformThread() || !running()) return fn();
  std::packaged_task<Result()> task(std::forward<Fn>(fn));
  std::future<Result> result = task.get_future();
  post([&task] { task(); });
  return result.get();
}

}  // namespace kit
