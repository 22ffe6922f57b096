// The platform thread's loop: one FIFO of commands from every thread, executed in arrival order, between reads of
// SDL's events. While the window is open the loop sleeps in SDL's own event wait, which a posted command ends as
// well (it pushes a wake-up event), so an input event is read as soon as it arrives, not at the next poll. Between
// commands, and while a long one runs aside (the frame's rasterising), events keep being read at least every
// kPumpIntervalMicros.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace kit {

// How the platform thread waits for window events; installed while the window is open.
struct EventWait {
  // Platform thread: blocks until an event is pending, wake() was called, or `timeoutMs` passed.
  void (*waitForEvent)(int timeoutMs);
  // Any thread: ends the waitForEvent in progress, or the next one.
  void (*wake)();
};

class PlatformLoop {
 public:
  // Longest time events wait while commands run.
  static constexpr int kPumpIntervalMicros = 250;
  // Longest sleep without anything arriving (signals such as SIGTERM are turned into events only by a read).
  static constexpr int kLongestSleepMs = 50;

  static PlatformLoop& instance();

  // Runs the loop on the calling thread until stop(). `pumpEvents` reads the pending events; it runs after every
  // wake-up and between commands.
  void run(const std::function<void()>& pumpEvents);
  // Marks the calling thread as the platform thread before run() starts on it, so that no caller starts a
  // background loop in the meantime.
  void adoptCurrentThread();
  // Starts run() on a background thread (tests), unless the loop already runs.
  void startBackground(std::function<void()> pumpEvents);
  // Ends run() after the queued commands; joins the background thread if there is one.
  void stop();
  bool running() const { return fRunning.load(); }
  bool onPlatformThread() const { return std::this_thread::get_id() == fThreadId.load(); }

  // Platform thread. `wait` (static storage) becomes how the loop sleeps; null: a plain wait for commands.
  void setEventWait(const EventWait* wait);
  // Any thread. Whether the loop sleeps in the window's event wait (else a posted command is what wakes it).
  bool waitsForEvents();
  // Platform thread, inside a command. Runs `job`, which must not need the platform thread, on a helper thread
  // and reads events until it is done; elsewhere, or without an event wait, runs it here.
  void runAside(const std::function<void()>& job);

  // Any thread. Queues a command; returns at once.
  void post(std::function<void()> command);
  // Any thread. Queues a command and waits for its result (runs it at once on the platform thread).
  template <typename Fn>
  auto call(Fn&& fn) -> decltype(fn());

 private:
  PlatformLoop() = default;
  ~PlatformLoop();
  void drain();
  void pumpEvents();
  void pumpEventsIfDue();
  // Sleeps until `ready()` (checked under the lock), an event, a wake-up or kLongestSleepMs.
  template <typename Ready>
  void sleepUntil(const Ready& ready);
  void wakeLocked();
  void asideThreadMain();

  std::mutex fMutex;
  std::condition_variable fWake;
  std::deque<std::function<void()>> fQueue;
  std::atomic<bool> fRunning{false};
  bool fStopRequested = false;
  std::atomic<std::thread::id> fThreadId{};
  std::thread fBackground;
  std::function<void()> fPumpEvents;  // platform thread only
  std::int64_t fLastPumpMicros = 0;  // steady clock; platform thread only
  const EventWait* fEventWait = nullptr;  // written on the platform thread under fMutex
  bool fSleepingOnEvents = false;         // guarded by fMutex

  // The helper thread of runAside, started on first use.
  std::thread fAsideThread;
  std::condition_variable fAsideWake;
  const std::function<void()>* fAsideJob = nullptr;  // guarded by fMutex
  bool fAsideDone = false;                           // guarded by fMutex
  bool fAsideStop = false;                           // guarded by fMutex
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
